#include "framework/package/VersionAnswer.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "framework/package/GameLauncher.h"

namespace Vorlin::Package {

VersionAnswer VersionAnswer::Parse(std::string_view body, std::string_view appStore) {
    VersionAnswer answer;
    if (body.size() > kMaxBytes) {
        answer.problem = "the answer is larger than " + std::to_string(kMaxBytes) + " bytes";
        return answer;
    }
    const auto doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (!doc.is_object()) {
        answer.problem = "the answer is not a JSON object";
        return answer;
    }
    answer.valid = true;
    if (appStore != GameLauncher::kNoForceUpdateStore) {
        if (auto it = doc.find("updateUrl"); it != doc.end()) {
            answer.forceUpdate = true;
            if (it->is_string())
                answer.updateUrl = it->get<std::string>();
            else if (it->is_structured())
                answer.updateUrl = it->type_name();  // a nested value may be too deep to print
            else
                answer.updateUrl = it->dump();
            answer.updateUrlOpens = it->is_string() && IsWebAddress(answer.updateUrl);
        }
    }
    if (auto it = doc.find("enablePreview"); it != doc.end()) {
        answer.enablePreview = it->is_boolean() && it->get<bool>();
        answer.previewNotBoolean = !it->is_boolean();
    }
    return answer;
}

bool VersionAnswer::IsWebAddress(std::string_view url) {
    auto starts = [&url](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    const std::size_t hostStart = starts("https://") ? 8 : starts("http://") ? 7 : 0;
    if (hostStart == 0) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    const char first = url[hostStart];
    return first != '/' && first != '?' && first != '#';
}

}  // namespace Vorlin::Package
