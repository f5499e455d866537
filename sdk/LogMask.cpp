/*
 * Parses a text as JSON, overwrites the sensitive values in place and writes it back compactly,
 * with members in their original order.
 */
#include "sdk/LogMask.h"

#include <array>
#include <nlohmann/json.hpp>

namespace Sdk {

namespace {

// Session tokens, personal data, and the game's identifier at the service (a build setting).
constexpr std::array<std::string_view, 10> kSecretMembers = {
    "token", "tokenid", "Tokenid", "name", "idNum", "tel", "vcode", "pi", "gameid", "Gameid"};

bool IsSecret(std::string_view member) {
    for (std::string_view s : kSecretMembers)
        if (s == member) return true;
    return false;
}

void MaskValue(nlohmann::ordered_json& value) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            // A secret member is replaced whole, whatever its type, while "data" is replaced only
            // as text and otherwise searched. {"data":[{"tel":5}]} becomes
            // {"data":[{"tel":"***"}]}.
            if (IsSecret(key) || (key == "data" && member.is_string()))
                member = LogMask::kMask;
            else
                MaskValue(member);
        }
    } else if (value.is_array()) {
        for (auto& element : value)
            MaskValue(element);
    }
}

}  // namespace

std::string LogMask::Mask(std::string_view text) {
    // With exceptions off, a parse failure yields a discarded value, which the next line tests.
    auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded()) return "(not JSON, " + std::to_string(text.size()) + " bytes)";
    MaskValue(json);
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Sdk
