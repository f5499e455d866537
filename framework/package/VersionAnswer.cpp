/*
 * Turns the raw body of the version check into a VersionAnswer. The size is tested first, then the
 * JSON shape, and only after both are the two members read. A body that fails either test comes
 * back with just its problem text, so valid has to be looked at before the other members mean
 * anything.
 */
#include "framework/package/VersionAnswer.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "framework/package/GameLauncher.h"

namespace Vorlin::Package {

VersionAnswer VersionAnswer::Parse(std::string_view body, std::string_view appStore) {
    VersionAnswer answer;
    if (body.size() > kMaxBytes) {
        answer.problem = "the answer is larger than " + std::to_string(kMaxBytes) + " bytes";
        return answer;
    }
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // either, so the next test covers both cases.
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
            answer.updateUrlOpens = it->is_string() && engine::Application::IsWebAddress(answer.updateUrl);
        }
    }
    if (auto it = doc.find("enablePreview"); it != doc.end()) {
        answer.enablePreview = it->is_boolean() && it->get<bool>();
        answer.previewNotBoolean = !it->is_boolean();
    }
    return answer;
}

}  // namespace Vorlin::Package
