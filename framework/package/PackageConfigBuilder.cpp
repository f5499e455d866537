/*
 * Loads the build settings once and spreads them over PackageConfig's static fields. Every public
 * method except ResetForTests passes through EnsureInitialized first, so whichever is called first
 * triggers the load. Later calls only return the stored values or recompute the salt or the update
 * address.
 */
#include "framework/package/PackageConfigBuilder.h"

#include "engine/platform/Application.h"
#include "framework/io/Hash.h"
#include "framework/log/Log.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageConfig.h"

namespace Vorlin::Package {

namespace {

struct State {
    bool initialized = false;
    BuildSettings settings;
    std::string apiUrl;
    std::string contentUrl;
    std::string saltPrefix;
};

State& S() {
    static State s;
    return s;
}

void ComputeSalt() {
    // Reads the engine's version on each call, so after a version change RefreshHashSalt yields a
    // different salt and with it different package names.
    PackageConfig::HashSalt = Hash::MD5Sum(S().saltPrefix + engine::Application::version());
}

void EnsureInitialized() {
    auto& s = S();
    if (s.initialized) return;
    // Set before the load, so a missing file is tried and logged once rather than on every call.
    s.initialized = true;

    const auto path = BuildSettings::Path();
    std::string error;
    s.settings = BuildSettings::Load(path, &error);
    if (!s.settings.Loaded()) Log::Error("PackageConfigBuilder: " + error + "; using defaults");

    if (auto version = s.settings.Get(BuildSettings::kAppVersion); version && !version->empty())
        engine::Application::SetVersion(*version);
    s.apiUrl = s.settings.GetOr(BuildSettings::kApiUrl, "");
    s.contentUrl = s.settings.GetOr(BuildSettings::kContentUrl, "");
    s.saltPrefix = s.settings.GetOr(BuildSettings::kHashSaltPrefix, "");
    // A wrong length only warns, and the prefix is still used; an unloaded file is exempt because
    // its error is already logged.
    if (s.settings.Loaded() && s.saltPrefix.size() != BuildSettings::kHashSaltPrefixLength) {
        Log::Warn("PackageConfigBuilder: the hash salt prefix in " + path + " is not " +
                  std::to_string(BuildSettings::kHashSaltPrefixLength) + " characters long");
    }

    PackageConfig::PersistentDataPath();
    PackageConfig::EnablePackageMode = s.settings.GetBool(BuildSettings::kEnablePackageMode).value_or(true);
    PackageConfig::AppStore = s.settings.GetOr(BuildSettings::kAppStore, "TapTap");
    PackageConfig::Version = engine::Application::version() + ".1";
    PackageConfig::ApiUrl = s.apiUrl;
    PackageConfig::UpdateUrl.clear();
    PackageConfig::DownloadRetryCount = 3;
    ComputeSalt();
    PackageConfig::SearchPathList = {"Scripts", "Scripts/Shared"};
}

}  // namespace

const std::string& PackageConfigBuilder::APIURL() {
    EnsureInitialized();
    return S().apiUrl;
}

const std::string& PackageConfigBuilder::ContentUrl() {
    EnsureInitialized();
    return S().contentUrl;
}

const BuildSettings& PackageConfigBuilder::Settings() {
    EnsureInitialized();
    return S().settings;
}

void PackageConfigBuilder::RefreshHashSalt() {
    EnsureInitialized();
    ComputeSalt();
}

void PackageConfigBuilder::SetUpdateUrl(bool preview) {
    EnsureInitialized();
    PackageConfig::UpdateUrl.clear();
    // No slash is put after the content URL, so it must bring its own. Version "1.2.0" and store
    // "TapTap" append "1.2.0/TapTap".
    PackageConfig::UpdateUrl.push_back(S().contentUrl +
                                       (preview ? std::string("Preview") : engine::Application::version()) +
                                       "/" + PackageConfig::AppStore);
}

void PackageConfigBuilder::ResetForTests() {
    // PackageConfig's fields keep their values until the next use applies the settings again.
    S() = State{};
}

}  // namespace Vorlin::Package
