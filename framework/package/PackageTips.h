// The player tips of the package steps, by locale key.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Vorlin::Package {

/// Internal to the package steps. A tip never fails the step that raises it: a key the locale lacks shows
/// the key itself, and a text whose placeholders the arguments cannot fill shows unformatted.
class PackageTips {
public:
    /// The locale text of `key` filled with `args` ("{0}", "{1}", ...).
    static std::string Text(std::string_view key, std::initializer_list<std::string> args = {});
    /// PackageNotify::ChangeTips(Text(key, args), isError).
    static void Raise(std::string_view key, bool isError, std::initializer_list<std::string> args = {});
};

}  // namespace Vorlin::Package
