/*
 * Writes the failure and user records as JSON text and reads the user record back, with one field
 * table serving both directions so that keys and their order stay the same.
 */
#include "sdk/QeErr.h"

#include <nlohmann/json.hpp>

namespace Sdk {

namespace {

// One table of the fields, so writing and reading cannot disagree on a name or its place.
template <class U, class F>
void EachUserField(U& u, F&& f) {
    f("userId", u.userId);
    f("userName", u.userName);
    f("qeUid", u.qeUid);
    f("token", u.token);
    f("email", u.email);
    f("extInfo", u.extInfo);
}

// Compact output without indentation. Bytes that are not valid UTF-8 become the replacement
// character; the default handler would throw on them.
std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

std::string QeErr::ToJson() const {
    return Dump({{"errMsg", errMsg}});
}

std::string QeUserInfo::ToJson() const {
    nlohmann::ordered_json j;
    j["errMsg"] = errMsg;
    EachUserField(*this, [&j](const char* key, const std::string& value) { j[key] = value; });
    return Dump(j);
}

std::optional<QeUserInfo> QeUserInfo::FromJson(std::string_view json) {
    const auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    QeUserInfo info;
    const auto read = [&j](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) return;
        // The number 12 reads as "12" and true as "true"; an array or object leaves the field
        // empty, as a missing key does.
        if (it->is_string())
            out = it->get<std::string>();
        else if (it->is_primitive())
            out = it->dump();
    };
    read("errMsg", info.errMsg);
    EachUserField(info, read);
    return info;
}

}  // namespace Sdk
