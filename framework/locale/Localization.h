// The locale dictionary: every user-visible text of the client and the scripts, by key, for one locale.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace Vorlin::Locale {

/// Static; main thread only. The dictionary of the current locale is read from the packages (the flat JSON
/// object "Locales/" + code + ".json" of key to text) and changes only by a successful load, which raises
/// `OnLocalize`. A failed load (file missing, or not one JSON object of texts) writes the Error line
/// "Load locale file <path> failed" and keeps the previous dictionary and code.
class Localization {
public:
    /// Raised after every successful load.
    static engine::Event<>& OnLocalize();

    /// A dictionary is loaded.
    static bool Ready();
    /// "Locales/" + code + ".json".
    static std::string LocaleFile(std::string_view localeCode);

    /// Always "zh-hans", the code of Simplified Chinese, whatever is loaded: the start-up forces that locale
    /// and scripts rely on the answer.
    static std::string GetLocaleCode();
    /// Loads the file of `localeCode` when it differs from the code of the loaded file; the same code does
    /// nothing (even after a failed load of another code).
    static void SetLocaleCode(std::string_view localeCode);
    /// Loads the file of the loaded code again (after a package update). Before any successful load the
    /// code is empty and the file "Locales/.json" is tried.
    static void Reload();

    /// The text of `key`; false when the key is missing or nothing is loaded.
    static bool TryGet(std::string_view key, std::string& value);
    /// The text of `key`, or none.
    static std::optional<std::string> Get(std::string_view key);
    /// The text of `key` filled from `args` by composite formatting ("{0}", "{1}", ...). Throws
    /// std::out_of_range for a missing key and Vorlin::FormatError when the arguments cannot fill the
    /// text; scripts see either as an error.
    static std::string Get(std::string_view key, std::span<const std::string> args);

    /// The code of the loaded file (none before the first successful load).
    static const std::optional<std::string>& LoadedCode();

    /// Tests only: forget the dictionary, the code and the subscribers.
    static void ResetForTests();

private:
    static bool LoadLocaleFile(const std::string& localeCode);
};

}  // namespace Vorlin::Locale
