// What the client sends to the maker's channel SDK (login, ads, sharing, analytics) and what it relies on.
// On a phone the SDK is a Java library reached through the engine's Java bridge; here it is this interface,
// and whatever takes the SDK's place implements it with the same classes, methods and argument orders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "sdk/JavaCallbacks.h"
#include "sdk/Result.h"

namespace Sdk {

/// The current Android activity as the SDK sees it: an opaque handle that most calls pass first. Zero is
/// none.
struct Activity {
    std::uint64_t handle = 0;
    explicit operator bool() const { return handle != 0; }
    bool operator==(const Activity&) const = default;
};

/// The callback proxy the SDK keeps: it calls `accept(code, message)` later, on a thread of its own; 1 means
/// success. Null is "no callback".
using SdkCallback = std::shared_ptr<const BiConsumer<int, std::string>>;

/// The channel SDK. Each class is a singleton of the SDK (its static "getInstance"); a null one is a class
/// the SDK does not have. Calls come from the main thread; answers come back on the SDK's threads.
class ChannelSdk {
public:
    // What the Java side is looked up by.
    static constexpr const char* kActivityField = "currentActivity";  ///< static field of the player class
    static constexpr const char* kGetInstance = "getInstance";
    static constexpr const char* kGameCenterClass = "com.wbt.service.BaseGameCenter";
    static constexpr const char* kAnalysisClass = "com.wbt.service.BaseAnalysis";
    static constexpr const char* kAdCenterClass = "com.wbt.service.BaseAdCenter";
    static constexpr const char* kHelperClass = "com.wbt.other.AndroidHelper";
    static constexpr const char* kUtilityClass = "com.wbt.base.CommonUtility";

    /// "com.wbt.service.BaseGameCenter".
    class GameCenter {
    public:
        virtual ~GameCenter() = default;
        virtual void Init(Activity activity, const std::string& info, SdkCallback callback) = 0;
        /// Answers 1 with a user record in JSON (the fields of Sdk.QeUserInfo).
        virtual void Login(Activity activity, const std::string& info, SdkCallback callback) = 0;
        virtual void Logout(Activity activity, const std::string& info) = 0;
        /// The SDK keeps the callback for its logout notices.
        virtual void SetLogoutEvent(SdkCallback callback) = 0;
        virtual bool HasExitGame(Activity activity) = 0;
        virtual void CallCustom(Activity activity, const std::string& method, const std::string& info,
                                SdkCallback callback) = 0;
    };

    /// "com.wbt.service.BaseAnalysis".
    class Analysis {
    public:
        virtual ~Analysis() = default;
        virtual void Init(Activity activity) = 0;
        /// `properties`: one flat JSON object as text.
        virtual void TrackEvent(Activity activity, const std::string& eventId,
                                const std::string& properties) = 0;
    };

    /// "com.wbt.service.BaseAdCenter".
    class AdCenter {
    public:
        virtual ~AdCenter() = default;
        virtual void Init(Activity activity, const std::string& info, SdkCallback callback) = 0;
        virtual void OpenRewardVideoAd(Activity activity, const std::string& adId, SdkCallback callback) = 0;
        virtual void OpenInterstitialAd(Activity activity, const std::string& adId, SdkCallback callback) = 0;
        virtual void OpenBannerAd(Activity activity, const std::string& adId, bool isBottom,
                                  SdkCallback callback) = 0;
        virtual void CloseBannerAd() = 0;
        virtual bool IsAdReady(int type, const std::string& info) = 0;
        virtual void SetPersonalizedAdStatus(Activity activity, int status) = 0;
    };

    virtual ~ChannelSdk() = default;

    /// The player class's "currentActivity".
    virtual Activity currentActivity() = 0;
    virtual std::shared_ptr<GameCenter> GameCenterInstance() = 0;
    virtual std::shared_ptr<Analysis> AnalysisInstance() = 0;
    virtual std::shared_ptr<AdCenter> AdCenterInstance() = 0;

    /// Static "share" of "com.wbt.other.AndroidHelper".
    virtual void share(Activity activity, const std::string& activityTitle, const std::string& msgTitle,
                       const std::string& msgContent, const std::string& imgPath) = 0;
    /// Static "getValue" of "com.wbt.base.CommonUtility".
    virtual std::string getValue(Activity activity, const std::string& key,
                                 const std::string& defaultValue) = 0;

    /// The SDK of this process, installed at start (before the facades are first used) on the main thread;
    /// none on a desktop, where the facades answer without an SDK.
    static void Install(std::shared_ptr<ChannelSdk> sdk);
    static std::shared_ptr<ChannelSdk> Installed();
};

/// True on the main thread; otherwise logs "<property>: main thread only" as an error.
bool IsFacadeThread(const char* property);

/// The facade in `slot`, chosen at the first call on the main thread: an `Android` facade over the installed
/// SDK, else a `Desktop` one. Off the main thread: an Error line naming `property`, and null.
template <class Android, class Desktop, class Base>
std::shared_ptr<Base> ChooseFacade(std::shared_ptr<Base>& slot, const char* property) {
    if (!IsFacadeThread(property)) return nullptr;
    if (!slot) {
        if (auto sdk = ChannelSdk::Installed())
            slot = std::make_shared<Android>(std::move(sdk));
        else
            slot = std::make_shared<Desktop>();
    }
    return slot;
}

/// For a facade whose SDK class is missing: logs "<operation>: the channel SDK has no <cls>" as an error and
/// answers `action` (-1, that text).
void ReportMissingClass(const std::string& operation, const char* cls, const ResultCallback& action);

/// The proxy a facade hands the SDK for a request: the first answer, from any thread, is posted to the main
/// thread, where `mainThreadHook` (if any) runs and then `action` (dropped if its script state closed
/// meanwhile). Later answers are ignored with a Warning line, and the action is let go after the first.
SdkCallback AnswerOnce(ResultCallback action, std::function<void(int code)> mainThreadHook = {});

/// The proxy for a kept notice callback: every call is posted to the main thread and runs `action` there.
SdkCallback EveryNotice(ResultCallback action);

}  // namespace Sdk
