/*
 * Stands in for the ads where no channel SDK is installed, answering a rewarded video with success
 * and raising an error for other ad calls.
 */
#include "sdk/EditorAdCenter.h"

#include "engine/core/Debug.h"

namespace Sdk {

void EditorAdCenter::Init() {
    engine::Debug::Log("编辑器模式Init suc");
}

void EditorAdCenter::OpenRewardVideoAd(const std::string&, ResultCallback action) {
    // Runs before this call returns, unlike an answer through AnswerOnce, which waits in the
    // main-thread queue.
    action(1, "default suc");
}

void EditorAdCenter::OpenInterstitialAd(const std::string&, ResultCallback) {
    ThrowNotImplemented("EditorAdCenter.OpenInterstitialAd");
}

void EditorAdCenter::OpenBannerAd(const std::string&, bool, ResultCallback) {
    ThrowNotImplemented("EditorAdCenter.OpenBannerAd");
}

void EditorAdCenter::CloseBannerAd() {
    ThrowNotImplemented("EditorAdCenter.CloseBannerAd");
}

bool EditorAdCenter::IsAdReady(int, const std::string&) {
    ThrowNotImplemented("EditorAdCenter.IsAdReady");
}

void EditorAdCenter::SetPersonalizedAdStatus(int) {
    ThrowNotImplemented("EditorAdCenter.SetPersonalizedAdStatus");
}

}  // namespace Sdk
