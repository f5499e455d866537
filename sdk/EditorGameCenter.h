// The game-centre facade of a desktop build: the device stands in for the channel account.
#pragma once

#include <optional>
#include <string>

#include "sdk/BaseGameCenter.h"

namespace Sdk {

/// Sdk.EditorGameCenter: starts at once and logs in as the device, so the account login can run on a
/// desktop; what needs a phone raises the not-implemented error.
class EditorGameCenter : public BaseGameCenter {
public:
    /// Answers (1, "编辑器模式Init suc").
    void Init(const std::string& info, ResultCallback action) override;
    /// Answers (1, a QeUserInfo whose userId is the MD5 of the device identifier), after the line "渠道登录"
    /// (info empty) or "官方登录".
    void Login(const std::string& info, ResultCallback action) override;
    void Logout(const std::string& info) override;
    void SetLogoutEvent(ResultCallback action) override;
    bool HasGameExit(const std::string& info) override;
    void CallCustom(const std::string& method, const std::string& info, ResultCallback action) override;

    /// Logs the properties text of Dic2JsonString.
    void Tack(const std::string& eventId, const std::optional<Dic>& dic);
};

}  // namespace Sdk
