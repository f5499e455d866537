/*
 * Passes game-centre calls, sharing and event tracking on to the channel SDK. The constructor
 * fetches the activity and the two service objects; game-centre operations then go through
 * GameCenter(), which reports a missing centre, while Share and Tack do their own checks. The
 * start flag and the activity are static, so all instances share them.
 */
#include "sdk/AndroidGameCenter.h"

#include <utility>

#include "engine/core/Debug.h"

namespace Sdk {

bool AndroidGameCenter::sInit = false;
// Static so that GetInfoValue can use it without an instance; making another facade with an SDK
// replaces it for all of them.
Activity AndroidGameCenter::_activity;

AndroidGameCenter::AndroidGameCenter(std::shared_ptr<ChannelSdk> sdk) : _sdk(std::move(sdk)) {
    if (!_sdk) return;
    _activity = _sdk->currentActivity();
    _gameCenterObj = _sdk->GameCenterInstance();
    _analysis = _sdk->AnalysisInstance();
}

ChannelSdk::GameCenter* AndroidGameCenter::GameCenter(const char* operation, const ResultCallback& action) {
    if (!_gameCenterObj)
        ReportMissingClass(std::string("AndroidGameCenter.") + operation, ChannelSdk::kGameCenterClass,
                           action);
    return _gameCenterObj.get();
}

void AndroidGameCenter::Init(const std::string& info, ResultCallback action) {
    if (sInit) {
        action(1, "已经初始化");
        return;
    }
    auto* center = GameCenter("Init", action);
    if (!center) return;
    // Set only once a centre is found, so a missing one does not block a later try, and before the
    // call, so that a refusal arriving during it can still clear the flag.
    sInit = true;
    // A start-up the channel refused may be tried again.
    center->Init(_activity, info, AnswerOnce(std::move(action), [](int code) {
                     if (code != 1) sInit = false;
                 }));
    // Neither this nor the analysis start waits for the answer to Init, and a repeated start-up
    // runs both again.
    CallCustom("CheckForceUpdate", "", nullptr);
    if (_analysis) _analysis->Init(_activity);
}

void AndroidGameCenter::Login(const std::string& info, ResultCallback action) {
    if (auto* center = GameCenter("Login", action))
        center->Login(_activity, info, AnswerOnce(std::move(action)));
}

void AndroidGameCenter::Logout(const std::string& info) {
    if (auto* center = GameCenter("Logout")) center->Logout(_activity, info);
}

void AndroidGameCenter::SetLogoutEvent(ResultCallback action) {
    if (auto* center = GameCenter("SetLogoutEvent", action))
        center->SetLogoutEvent(EveryNotice(std::move(action)));
}

bool AndroidGameCenter::HasGameExit(const std::string&) {
    auto* center = GameCenter("HasGameExit");
    return center && center->HasExitGame(_activity);
}

void AndroidGameCenter::CallCustom(const std::string& method, const std::string& info,
                                   ResultCallback action) {
    // An empty callback goes on as null and is not wrapped, as with the update check in Init.
    if (auto* center = GameCenter("CallCustom", action))
        center->CallCustom(_activity, method, info, action ? AnswerOnce(std::move(action)) : nullptr);
}

void AndroidGameCenter::Share(const std::string& activityTitle, const std::string& msgTitle,
                              const std::string& msgContent, const std::string& imgPath) {
    // Needs only the SDK, not the game centre; without an SDK it does nothing.
    if (_sdk) _sdk->share(_activity, activityTitle, msgTitle, msgContent, imgPath);
}

void AndroidGameCenter::Tack(const std::string& eventId, const std::optional<Dic>& dic) {
    if (!_analysis) {
        engine::Debug::LogWarning(std::string("AndroidGameCenter.Tack: the channel SDK has no ") +
                                  ChannelSdk::kAnalysisClass + ", event " + eventId + " not sent");
        return;
    }
    _analysis->TrackEvent(_activity, eventId, Dic2JsonString(dic));
}

std::string AndroidGameCenter::GetInfoValue(const std::string& key) {
    // Asks for the installed SDK because a static method has no _sdk. Until a facade has been made
    // with an SDK, the activity passed is a default one.
    const auto sdk = ChannelSdk::Installed();
    return sdk ? sdk->getValue(_activity, key, "") : std::string();
}

}  // namespace Sdk
