// The launch screen's component: takes the client from nothing to the running entry script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Button;
class GameObject;
class RichText;
class Slider;
}  // namespace engine

namespace Vorlin {

class LuaLoader;
class StaticFileLogger;

namespace Locale {
class LocalizedText;
}
namespace Storage {
class StorageClient;
}

/// Sits on the UI scene's launcher object. Every load of the UI scene (the first start, and again after each
/// restart) creates one, whose start-up routine (beginning on its first frame) runs the launch steps:
/// analytics, the process log file, the hash salt, the frame rate, the locale, the version check, in package
/// mode extraction and update, the script loader and the bootstrap of the entry module "main". Each step is
/// logged and sent to analytics (TrackLaunch). While enabled it shows the package notices on its labels and
/// uploads package files the scripts report as corrupted. Not visible to scripts; the entry script gets its
/// game object as the second argument of "Start".
class GameLauncher : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.GameLauncher";
    /// The analytics SDK's object template among the built-in resources.
    static constexpr const char* kAnalyticsTemplateKey = "Assets/Resources/AnalyticsSDK.prefab";
    /// Time-out of one version check request, in seconds.
    static constexpr double kVersionCheckTimeoutSeconds = 5;
    /// Scaled seconds between two failed version checks.
    static constexpr float kVersionCheckRetrySeconds = 1;
    /// The channel whose version answers never force a store update.
    static constexpr const char* kNoForceUpdateStore = "Wechat";

    // Fields as the scene sets them (the references point into the launcher's own object tree).
    /// An engine system-language number (English, 10); not read by the start-up.
    int DefaultLanguage = 10;
    /// System-language numbers; not read by the start-up.
    std::vector<int> SupportedLanguageList;
    engine::Ref<engine::GameObject> ForceUpdatePanel;
    engine::Ref<engine::Button> ForceUpdateButton;
    engine::Ref<engine::GameObject> NetErrorPanel;
    engine::Ref<engine::Button> RetryRequest;
    /// Set by the retry button, cleared when the network-error panel is shown.
    bool retryRequest_ = false;
    /// Localised labels with two arguments: the app version and the package version.
    engine::Ref<Locale::LocalizedText> AppVersion;
    engine::Ref<Locale::LocalizedText> Version;
    /// Package progress, 0 to 1.
    engine::Ref<engine::Slider> Progress;
    /// Package tips (errors in red markup).
    engine::Ref<engine::RichText> Message;
    /// The repair hint and the repair button, hidden at creation.
    engine::Ref<engine::GameObject> FixDataTips;
    engine::Ref<engine::Button> FixData;

    /// The process's file log sink, made by the first start-up and passed to the entry script.
    static std::shared_ptr<StaticFileLogger> fileLogger;
    /// Made by the first corrupted-package upload.
    static std::unique_ptr<Storage::StorageClient> storageClient;
    /// The restart and quit handlers have been registered (once per process).
    static bool onceFlag;
    /// The entry module.
    static constexpr const char* script = "main";

    GameLauncher();
    ~GameLauncher() override;

    /// Writes `step` as an Info line, then sends the analytics event "zr_launch_step" with the one property
    /// "launch_step" = step.
    static void TrackLaunch(const std::string& step);

    /// The start-up routine (started on the first frame).
    engine::Routine StartUp();
    /// Chooses, fetches and loads the locale ("zh-hans", else "zh-CN").
    engine::Routine SetupLocalization();
    /// Asks the API server about the app version until it answers; report(forceUpdate, versionData) once.
    engine::Routine CheckAppVersion(std::function<void(bool, std::string)> report);
    /// Copies one shipped file into the persistent folder unless it is there already.
    engine::Routine TryExtractFile(std::string packagePath);
    /// Shows the network-error panel and waits for the retry button.
    engine::Routine WaitRetryRequest();
    void OnRetryRequestClick();
    /// The package loader when packageMode, else the loose-file loader, with every script search path.
    static std::shared_ptr<LuaLoader> CreateLuaLoader(bool packageMode);
    /// Requires "main" and calls its "Start"; a failure shows the repair button.
    void Bootstrap(const std::string& versionData);
    /// Calls "main"'s "Quit"; an error is logged.
    static void NotifyQuitLua();
    /// Deletes the installed packages and the scripts' local data, then restarts.
    void OnFixDataClick();

    // Package notices.
    void ChangeVersion(const std::string& version);
    void ChangeTips(const std::string& message, bool isError);
    void ChangeProgress(float progress);
    /// Uploads a package file of the persistent "Packages" folder to object storage; other paths are
    /// refused with an Error line.
    void OnPackageCorrupted(const std::string& filePath, const std::string& fileHash);

    /// Why the start-up waits for a press on the launch screen (the retry, update or repair button), empty
    /// while it does not: the version check's last failure, the forced update and its address, or the entry
    /// script's error. For runners with nobody to press a button.
    const std::string& WaitReason() const { return waitReason_; }

    /// Tests only: forget the file log sink, the storage client and the registration, as a new process.
    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static void OnGameAppQuit();
    static void OnGameAppRestart();
    /// `opens`: the address may be handed to the platform's URL opener.
    void ShowForceUpdate(std::string updateUrl, bool opens);

    engine::EventToken m_onVersion = 0, m_onTips = 0, m_onProgress = 0, m_onCorrupted = 0;
    engine::EventToken m_onRetry = 0, m_onFixData = 0;
    std::string waitReason_;
};

}  // namespace Vorlin
