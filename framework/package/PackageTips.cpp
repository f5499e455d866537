/*
 * Looks up a tip's locale text, fills in its placeholders and hands the result to PackageNotify,
 * falling back to the key or the unformatted text.
 */
#include "framework/package/PackageTips.h"

#include <vector>

#include "framework/locale/Localization.h"
#include "framework/package/PackageNotify.h"

namespace Vorlin::Package {

std::string PackageTips::Text(std::string_view key, std::initializer_list<std::string> args) {
    using Vorlin::Locale::Localization;
    // Fetched before formatting so that the catch below has it to return.
    std::string text;
    if (!Localization::TryGet(key, text)) return std::string(key);
    if (args.size() == 0) return text;
    const std::vector<std::string> list(args);
    try {
        return Localization::Get(key, list);
    } catch (const std::exception&) {
        return text;
    }
}

void PackageTips::Raise(std::string_view key, bool isError, std::initializer_list<std::string> args) {
    PackageNotify::ChangeTips(Text(key, args), isError);
}

}  // namespace Vorlin::Package
