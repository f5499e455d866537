// The ad facade over the channel SDK's ad centre.
#pragma once

#include <memory>
#include <string>

#include "sdk/BaseAdCenter.h"
#include "sdk/ChannelSdk.h"

namespace Sdk {

/// Sdk.AndroidAdCenter: forwards every operation to "com.wbt.service.BaseAdCenter" with the current activity.
/// The activity and the ad centre are fetched once, when the facade is made; without an ad centre every
/// operation logs an Error line and answers -1 (readiness: false).
class AndroidAdCenter : public BaseAdCenter {
public:
    explicit AndroidAdCenter(std::shared_ptr<ChannelSdk> sdk);

    /// The SDK's "Init" with "" and a callback whose answer is not used.
    void Init() override;
    void OpenRewardVideoAd(const std::string& adId, ResultCallback action) override;
    void OpenInterstitialAd(const std::string& adId, ResultCallback action) override;
    void OpenBannerAd(const std::string& adId, bool isBottom, ResultCallback action) override;
    void CloseBannerAd() override;
    bool IsAdReady(int type, const std::string& info) override;
    void SetPersonalizedAdStatus(int status) override;

private:
    /// The ad centre, or null after the Error line (and the -1 answer to `action`).
    ChannelSdk::AdCenter* AdCenter(const char* operation, const ResultCallback& action = {});

    std::shared_ptr<ChannelSdk> _sdk;
    std::shared_ptr<ChannelSdk::AdCenter> _adCenterObj;
    Activity _activity;
};

}  // namespace Sdk
