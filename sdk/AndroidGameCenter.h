// The game-centre facade over the channel SDK.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sdk/BaseGameCenter.h"
#include "sdk/ChannelSdk.h"

namespace Sdk {

/// Sdk.AndroidGameCenter: forwards to "com.wbt.service.BaseGameCenter" and "com.wbt.service.BaseAnalysis"
/// with the current activity, fetched when the facade is made. Without a game centre every operation logs
/// an Error line and answers -1 (the exit test: false).
class AndroidGameCenter : public BaseGameCenter {
public:
    explicit AndroidGameCenter(std::shared_ptr<ChannelSdk> sdk);

    /// The first call starts the channel: its "Init", then CallCustom("CheckForceUpdate", "") and the
    /// analysis "Init". Later calls answer (1, "已经初始化") at once, also while the first one's answer is
    /// still out; a start-up the channel answers with anything but 1 may be tried again.
    void Init(const std::string& info, ResultCallback action) override;
    void Login(const std::string& info, ResultCallback action) override;
    void Logout(const std::string& info) override;
    void SetLogoutEvent(ResultCallback action) override;
    /// The channel's "HasExitGame" (info is not sent).
    bool HasGameExit(const std::string& info) override;
    void CallCustom(const std::string& method, const std::string& info, ResultCallback action) override;
    void Share(const std::string& activityTitle, const std::string& msgTitle, const std::string& msgContent,
               const std::string& imgPath) override;

    /// The channel's "TrackEvent" with the properties of Dic2JsonString.
    void Tack(const std::string& eventId, const std::optional<Dic>& dic);
    /// The channel utility's "getValue" for `key` ("" when the channel has none).
    static std::string GetInfoValue(const std::string& key);

    /// Set while the channel is started or starting.
    static bool sInit;

private:
    friend class BaseGameCenter;
    ChannelSdk::GameCenter* GameCenter(const char* operation, const ResultCallback& action = {});

    std::shared_ptr<ChannelSdk> _sdk;
    std::shared_ptr<ChannelSdk::GameCenter> _gameCenterObj;
    std::shared_ptr<ChannelSdk::Analysis> _analysis;
    static Activity _activity;
};

}  // namespace Sdk
