/*
 * Lets the login chain run without a channel SDK, by building a user record from the device
 * identifier. Login answers inside the call, so in LoginX the account login is requested before
 * Login returns.
 */
#include "sdk/EditorGameCenter.h"

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "sdk/AppService.h"
#include "sdk/QeErr.h"

namespace Sdk {

void EditorGameCenter::Init(const std::string&, ResultCallback action) {
    action(1, "编辑器模式Init suc");
}

void EditorGameCenter::Login(const std::string& info, ResultCallback action) {
    QeUserInfo user;
    // Only the device identifier feeds the id; info merely selects the log line below.
    user.userId = AppService::MD5Hash(engine::Application::DeviceUniqueIdentifier());
    engine::Debug::Log(info.empty() ? "渠道登录" : "官方登录");
    action(1, user.ToJson());
}

void EditorGameCenter::Logout(const std::string&) {
    ThrowNotImplemented("EditorGameCenter.Logout");
}

void EditorGameCenter::SetLogoutEvent(ResultCallback) {
    ThrowNotImplemented("EditorGameCenter.SetLogoutEvent");
}

bool EditorGameCenter::HasGameExit(const std::string&) {
    ThrowNotImplemented("EditorGameCenter.HasGameExit");
}

void EditorGameCenter::CallCustom(const std::string&, const std::string&, ResultCallback) {
    ThrowNotImplemented("EditorGameCenter.CallCustom");
}

// Not a virtual of BaseGameCenter, so callers need this concrete type; without a map the logged
// text is empty.
void EditorGameCenter::Tack(const std::string&, const std::optional<Dic>& dic) {
    engine::Debug::Log(Dic2JsonString(dic));
}

}  // namespace Sdk
