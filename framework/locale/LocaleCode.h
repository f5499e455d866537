// Locale codes of the engine's system languages.
#pragma once

#include <string>

namespace Vorlin::Locale {

class LocaleCode {
public:
    /// The code of the engine's system-language number (0 Afrikaans "af" ... 6 Chinese "zh-CN" ... 40
    /// Chinese (Simplified) "zh-hans", 41 Chinese (Traditional) "zh-hant"); "" outside 0 to 41.
    static std::string GetCode(int language);

    /// The system-language numbers the client names.
    static constexpr int kChinese = 6;
    static constexpr int kEnglish = 10;
    static constexpr int kChineseSimplified = 40;
    static constexpr int kChineseTraditional = 41;
};

}  // namespace Vorlin::Locale
