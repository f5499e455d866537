/*
 * Holds what the platform game-centre facades share: the choice of facade, the chained login and
 * the JSON text of event properties. LoginX starts the account login inside the callback of the
 * channel login, so the two run strictly in turn and the first failure ends the chain. The state
 * involved is the static facade slot and the openid of the object LoginX was called on.
 */
#include "sdk/BaseGameCenter.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "sdk/AndroidGameCenter.h"
#include "sdk/AppService.h"
#include "sdk/ChannelSdk.h"
#include "sdk/EditorGameCenter.h"
#include "sdk/QeErr.h"

namespace Sdk {

namespace {

constexpr const char* kPlatformOwn = "对应平台各自实现";

std::string Quoted(const std::string& text) {
    // Invalid UTF-8 becomes U+FFFD rather than failing the whole event.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

template <class N>
std::string NumberText(N n) {
    // Room enough for both uses: an int64 takes at most 20 characters and a shortest-form double
    // at most 24.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, n).ptr;  // shortest round trip, never the locale's
    return std::string(buf, end);
}

std::string ValueText(const DicValue& value) {
    struct Visit {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return NumberText(i); }
        // JSON has no notation for NaN or infinity, so they become null and the object stays
        // parseable.
        std::string operator()(double d) const { return std::isfinite(d) ? NumberText(d) : "null"; }
        std::string operator()(const std::string& s) const { return Quoted(s); }
    };
    return std::visit(Visit{}, value);
}

}  // namespace

std::shared_ptr<BaseGameCenter> BaseGameCenter::_instance;

std::shared_ptr<BaseGameCenter> BaseGameCenter::Instance() {
    return ChooseFacade<AndroidGameCenter, EditorGameCenter>(_instance, "BaseGameCenter.Instance");
}

void BaseGameCenter::ResetForTests() {
    _instance.reset();
    // These are statics of the class, so dropping the facade alone would leave them set for the
    // next one.
    AndroidGameCenter::sInit = false;
    AndroidGameCenter::_activity = {};
}

void BaseGameCenter::Share(const std::string&, const std::string&, const std::string&, const std::string&) {
    engine::Debug::Log(kPlatformOwn);
}

void BaseGameCenter::Track(const std::string&, const std::optional<Dic>&) {
    engine::Debug::Log(kPlatformOwn);
}

void BaseGameCenter::LoginX(const std::string& info, ResultCallback action) {
    // The channel login goes through the chosen facade, which need not be this object; openid is
    // still written to this one.
    const auto center = Instance();
    if (!center) {
        action(-1, Logr("BaseGameCenter.LoginX: no game centre"));
        return;
    }
    // Held until the channel answers, as the caller's object; one not owned by a shared_ptr keeps its openid.
    std::shared_ptr<BaseGameCenter> self = weak_from_this().lock();
    center->Login(info, action.Wrap([self, action](int code, std::string message) {
        if (code != 1) {
            if (action) action(code, Logr(message));
            return;
        }
        auto user = QeUserInfo::FromJson(message);
        if (!user) {
            // The record carries a token: only its size is logged.
            if (action)
                action(0, Logr("BaseGameCenter.LoginX: the channel's user record is not a JSON object (" +
                               std::to_string(message.size()) + " chars)"));
            return;
        }
        // Set before the account login is asked, so openid already names the channel's user even
        // when that second step fails.
        if (self) self->openid = user->userId;
        AppService::Login(
            user->userId, user->userName,
            action.Wrap([action, record = user->ToJson()](int accountCode, std::string accountMsg) {
                if (!action) return;
                if (accountCode == 1)
                    action(1, record);
                else
                    action(accountCode, Logr(accountMsg));
            }));
    }));
}

std::string BaseGameCenter::Logr(const std::string& msg) {
    engine::Debug::LogError(msg);
    return msg;
}

std::string BaseGameCenter::Dic2JsonString(const std::optional<Dic>& dic) {
    if (!dic) return {};
    std::string text = "{";
    for (const auto& [key, value] : *dic) {
        // A size above 1 means an entry already follows the opening brace. Entries a = 1 and b =
        // missing give {"a":1,"b":null}; a key listed twice is written twice.
        if (text.size() > 1) text += ',';
        text += Quoted(key);
        text += ':';
        text += ValueText(value);
    }
    text += '}';
    return text;
}

}  // namespace Sdk
