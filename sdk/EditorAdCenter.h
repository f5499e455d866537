// The ad facade of a desktop build: no ads to show.
#pragma once

#include <string>

#include "sdk/BaseAdCenter.h"

namespace Sdk {

/// Sdk.EditorAdCenter: a rewarded video always "succeeds" at once, so flows that pay out after an ad can be
/// played through; the other ads are not implemented and raise that error.
class EditorAdCenter : public BaseAdCenter {
public:
    /// Logs "编辑器模式Init suc".
    void Init() override;
    /// Answers (1, "default suc") at once.
    void OpenRewardVideoAd(const std::string& adId, ResultCallback action) override;
    void OpenInterstitialAd(const std::string& adId, ResultCallback action) override;
    void OpenBannerAd(const std::string& adId, bool isBottom, ResultCallback action) override;
    void CloseBannerAd() override;
    bool IsAdReady(int type, const std::string& info) override;
    void SetPersonalizedAdStatus(int status) override;
};

}  // namespace Sdk
