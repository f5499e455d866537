/*
 * Passes ad requests on to the channel SDK's ad centre. The constructor fetches the activity and
 * the ad centre, and each operation then goes through AdCenter(), which returns the ad centre or
 * reports its absence, so a null result means the caller has already been dealt with.
 */
#include "sdk/AndroidAdCenter.h"

#include <utility>

namespace Sdk {

AndroidAdCenter::AndroidAdCenter(std::shared_ptr<ChannelSdk> sdk) : _sdk(std::move(sdk)) {
    // Without an SDK the ad centre stays null, so later operations take the missing-class path
    // instead of crashing.
    if (!_sdk) return;
    _activity = _sdk->currentActivity();
    _adCenterObj = _sdk->AdCenterInstance();
}

ChannelSdk::AdCenter* AndroidAdCenter::AdCenter(const char* operation, const ResultCallback& action) {
    if (!_adCenterObj)
        ReportMissingClass(std::string("AndroidAdCenter.") + operation, ChannelSdk::kAdCenterClass, action);
    return _adCenterObj.get();
}

void AndroidAdCenter::Init() {
    // The ad centre reports its start-up itself; the client has nothing to do with the answer.
    if (auto* ads = AdCenter("Init"))
        ads->Init(_activity, "", std::make_shared<const BiConsumer<int, std::string>>());
}

void AndroidAdCenter::OpenRewardVideoAd(const std::string& adId, ResultCallback action) {
    // AdCenter only borrows the callback; it is moved away afterwards, once the ad centre is known
    // to exist. Moving it earlier would leave nothing to answer with.
    if (auto* ads = AdCenter("OpenRewardVideoAd", action))
        ads->OpenRewardVideoAd(_activity, adId, AnswerOnce(std::move(action)));
}

void AndroidAdCenter::OpenInterstitialAd(const std::string& adId, ResultCallback action) {
    if (auto* ads = AdCenter("OpenInterstitialAd", action))
        ads->OpenInterstitialAd(_activity, adId, AnswerOnce(std::move(action)));
}

void AndroidAdCenter::OpenBannerAd(const std::string& adId, bool isBottom, ResultCallback action) {
    if (auto* ads = AdCenter("OpenBannerAd", action))
        ads->OpenBannerAd(_activity, adId, isBottom, AnswerOnce(std::move(action)));
}

void AndroidAdCenter::CloseBannerAd() {
    if (auto* ads = AdCenter("CloseBannerAd")) ads->CloseBannerAd();
}

bool AndroidAdCenter::IsAdReady(int type, const std::string& info) {
    auto* ads = AdCenter("IsAdReady");
    // The null test short-circuits, so a missing ad centre reads as not ready.
    return ads && ads->IsAdReady(type, info);
}

void AndroidAdCenter::SetPersonalizedAdStatus(int status) {
    if (auto* ads = AdCenter("SetPersonalizedAdStatus")) ads->SetPersonalizedAdStatus(_activity, status);
}

}  // namespace Sdk
