// The scripts' way to the channel SDK's ads: rewarded video, interstitial, banner, readiness and the
// personalised-ads switch.
#pragma once

#include <memory>
#include <string>

#include "sdk/Result.h"

namespace Sdk {

/// Sdk.BaseAdCenter. Results come back through (code, message) callbacks on the main thread; 1 is success.
/// Main thread only.
class BaseAdCenter {
public:
    virtual ~BaseAdCenter() = default;

    /// The facade of this process, chosen at its first use (at start, on the main thread): the channel SDK's
    /// when one is installed, else the desktop one (EditorAdCenter). Null, with an Error line, when asked
    /// first from another thread.
    static std::shared_ptr<BaseAdCenter> Instance();
    /// Forgets the chosen facade, so the next Instance chooses again (tests, a player that starts over).
    static void ResetForTests();

    virtual void Init() = 0;
    virtual void OpenRewardVideoAd(const std::string& adId, ResultCallback action) = 0;
    virtual void OpenInterstitialAd(const std::string& adId, ResultCallback action) = 0;
    virtual void OpenBannerAd(const std::string& adId, bool isBottom, ResultCallback action) = 0;
    virtual void CloseBannerAd() = 0;
    virtual bool IsAdReady(int type, const std::string& info) = 0;
    virtual void SetPersonalizedAdStatus(int status) = 0;

protected:
    static std::shared_ptr<BaseAdCenter> _instance;
};

}  // namespace Sdk
