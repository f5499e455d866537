// The scripts' way to the channel SDK's game services: start-up, login (chained to the account service),
// logout, the exit dialog, custom calls, sharing and analytics events.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/Result.h"

namespace Sdk {

/// Sdk.EGameCall: the game-centre calls as the scripts number them.
enum class EGameCall { Init = 0, Login = 1, Logout = 6, CallCustom = 7 };

/// Sdk.EExtFuncCode: the extra functions the scripts ask the channel for through CallCustom.
enum class EExtFuncCode { 评价 = 1, 反馈 = 2, 个性广告设置 = 3, 隐私协议 = 4 };

/// One value of an analytics property map: missing (null), a boolean, an integer, a number or a text (other
/// script values arrive as their text).
using DicValue = std::variant<std::monostate, bool, std::int64_t, double, std::string>;
/// Analytics properties in their enumeration order.
using Dic = std::vector<std::pair<std::string, DicValue>>;

/// Sdk.BaseGameCenter. Results come back through (code, message) callbacks on the main thread; 1 is success.
/// Main thread only.
class BaseGameCenter : public std::enable_shared_from_this<BaseGameCenter> {
public:
    /// `openid` until a login names the player.
    static constexpr const char* kDefaultOpenid = "10000000000";

    virtual ~BaseGameCenter() = default;

    /// The facade of this process, chosen at its first use (at start, on the main thread): the channel SDK's
    /// when one is installed, else the desktop one (EditorGameCenter). Null, with an Error line, when asked
    /// first from another thread.
    static std::shared_ptr<BaseGameCenter> Instance();
    /// Forgets the chosen facade and the channel's start-up state (tests, a player that starts over).
    static void ResetForTests();

    /// The channel's user id of the last LoginX.
    std::string openid = kDefaultOpenid;

    virtual void Init(const std::string& info, ResultCallback action) = 0;
    /// Answers 1 with the channel's user record in JSON (Sdk.QeUserInfo).
    virtual void Login(const std::string& info, ResultCallback action) = 0;
    virtual void Logout(const std::string& info) = 0;
    /// The action hears every logout notice of the channel.
    virtual void SetLogoutEvent(ResultCallback action) = 0;
    /// Whether the channel shows an exit dialog of its own.
    virtual bool HasGameExit(const std::string& info) = 0;
    virtual void CallCustom(const std::string& method, const std::string& info, ResultCallback action) = 0;
    /// Each platform shares in its own way; this only logs "对应平台各自实现".
    virtual void Share(const std::string& activityTitle, const std::string& msgTitle,
                       const std::string& msgContent, const std::string& imgPath);
    /// Each platform tracks in its own way; this only logs "对应平台各自实现". Events reach the channel's
    /// analysis through the platform's Tack.
    virtual void Track(const std::string& eventId, const std::optional<Dic>& dic);

    /// The channel login of Instance, then the account login with its user id and name: answers (1, the
    /// channel's record as JSON) once both succeeded and sets `openid` of this object; a failure of either is
    /// logged as an error and passed on (without an action nothing is logged or answered).
    void LoginX(const std::string& info, ResultCallback action);

    /// Logs msg as an error and returns it.
    static std::string Logr(const std::string& msg);
    /// The properties as one flat JSON object, entries in the map's order: texts quoted and escaped, booleans
    /// true and false, numbers bare (null when not finite), a missing value null; "{}" for an empty map and
    /// "" for no map.
    static std::string Dic2JsonString(const std::optional<Dic>& dic);

protected:
    static std::shared_ptr<BaseGameCenter> _instance;
};

}  // namespace Sdk
