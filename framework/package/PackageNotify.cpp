/*
 * Keeps the events and the last progress value in one Hub built on first use. The On... functions
 * hand out an event to subscribe to, and the others raise those events with new values.
 */
#include "framework/package/PackageNotify.h"

#include "framework/log/Log.h"

namespace Vorlin::Package {

namespace {

struct Hub {
    engine::Event<std::string> onVersionChanged;
    engine::Event<std::string, bool> onTipsChanged;
    engine::Event<float> onProgressChanged;
    engine::Event<std::string, std::string> onPackageCorrupted;
    float progress = 0;
};

Hub& H() {
    static Hub hub;
    return hub;
}

}  // namespace

engine::Event<std::string>& PackageNotify::OnVersionChanged() {
    return H().onVersionChanged;
}

engine::Event<std::string, bool>& PackageNotify::OnTipsChanged() {
    return H().onTipsChanged;
}

engine::Event<float>& PackageNotify::OnProgressChanged() {
    return H().onProgressChanged;
}

engine::Event<std::string, std::string>& PackageNotify::OnPackageCorrupted() {
    return H().onPackageCorrupted;
}

void PackageNotify::ChangeVersion(const std::string& version) {
    Log::Info("Package version " + version);
    H().onVersionChanged.Raise(version);
}

void PackageNotify::ChangeTips(const std::string& tips, bool isError) {
    // Logged before the raise, so the line is written even when a subscriber throws.
    if (isError)
        Log::Error(tips);
    else
        Log::Info(tips);
    H().onTipsChanged.Raise(tips, isError);
}

float PackageNotify::Progress() {
    return H().progress;
}

void PackageNotify::SetProgress(float value) {
    // Stored first, so a subscriber that calls Progress() during the raise sees the new value.
    H().progress = value;
    H().onProgressChanged.Raise(value);
}

void PackageNotify::CorruptedPackage(const std::string& filePath, const std::string& fileHash) {
    H().onPackageCorrupted.Raise(filePath, fileHash);
}

void PackageNotify::ResetForTests() {
    // Assigns into the existing Hub, so event references handed out earlier still refer to live
    // objects.
    H() = Hub{};
}

}  // namespace Vorlin::Package
