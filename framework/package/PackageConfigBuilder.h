// Applies the build settings to the package configuration and derives the salt and the update address.
#pragma once

#include <string>

namespace Vorlin::Package {

class BuildSettings;

/// Static. Its first use reads the build-settings file (BuildSettings::Path()) once and sets, in this order:
/// EnablePackageMode (setting, default true), AppStore (setting, default "TapTap"), Version = app version +
/// ".1", ApiUrl = APIURL(), UpdateUrl empty, DownloadRetryCount 3, HashSalt, SearchPathList "Scripts",
/// "Scripts/Shared". The app version is the engine's (engine::Application::version()); a settings file
/// that names one sets the engine's first. A missing or malformed file logs one Error line and leaves the
/// addresses and the salt prefix empty, so the client runs but finds no packages of a real build.
class PackageConfigBuilder {
public:
    /// The API base URL of the build settings (copied into PackageConfig::ApiUrl).
    static const std::string& APIURL();
    /// The content base URL of the build settings (ends with "/").
    static const std::string& ContentUrl();
    /// The settings as read on first use.
    static const BuildSettings& Settings();

    /// HashSalt = lower-case hex MD5 of the UTF-8 bytes of the 9-character salt prefix followed by the
    /// current app version. Called by the launcher at every start-up.
    static void RefreshHashSalt();
    /// UpdateUrl = { ContentUrl() + ("Preview" or the app version) + "/" + AppStore }.
    static void SetUpdateUrl(bool preview);

    /// Tests only: forget the settings read, so the next use reads them again and re-applies them.
    static void ResetForTests();
};

}  // namespace Vorlin::Package
