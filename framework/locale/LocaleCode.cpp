#include "framework/locale/LocaleCode.h"

#include <array>
#include <string_view>

namespace Vorlin::Locale {

namespace {
// By system-language number. The generic Chinese entry carries an upper-case region, the two script
// variants do not; locale files are named exactly so.
constexpr std::array<std::string_view, 42> kCodes = {
    "af", "ar", "eu", "be", "bg", "ca", "zh-CN", "cs", "da", "nl", "en", "et", "fo",      "fi",
    "fr", "de", "el", "he", "hu", "is", "id",    "it", "ja", "ko", "lv", "lt", "no",      "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es",    "sv", "th", "tr", "uk", "vi", "zh-hans", "zh-hant"};
}  // namespace

std::string LocaleCode::GetCode(int language) {
    if (language < 0 || language >= static_cast<int>(kCodes.size())) return {};
    return std::string(kCodes[static_cast<size_t>(language)]);
}

}  // namespace Vorlin::Locale
