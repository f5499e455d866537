// Fixture of the start-up suites: the UI scene of the demo content over the real asset catalogue, shipped
// packages in a temporary read-only folder, a fresh persistent folder, and loopback peers for the version
// check and content (one HTTP peer), analytics and object storage. The client is stepped frame by frame at
// 1/60 s; the peers answer on their own threads meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkPoll.h"
#include "engine/net/NetworkSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/script/TypeRegistry.h"
#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/RecordingAnalyticsSdk.h"
#include "framework/assets/AssetLoader.h"
#include "framework/core/GameApp.h"
#include "framework/locale/Localization.h"
#include "framework/log/Log.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/GameLauncher.h"
#include "framework/package/LauncherTypes.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageNotify.h"
#include "framework/package/PackageWriter.h"
#include "peers/AnalyticsCollector.h"
#include "peers/ContentServer.h"
#include "peers/ObjectStoragePeer.h"
#include "support/Bytes.h"
#include "support/ConsoleCapture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace launchertest {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

using vtest::Bytes;

using LogLines = vtest::LogCapture;

/// An entry module that reports what it gets; `startExtra` and `quitExtra` are Lua run at the end of
/// Start and Quit.
inline std::string EntryScript(const std::string& startExtra = "", const std::string& quitExtra = "") {
    return R"(local M = {}
function M.Start(logger, launcher, versionData)
    Vorlin.Log.Info("entry Start", logger.LogFile, launcher.name, versionData)
    Vorlin.Log.Info("entry text", Vorlin.Package.PackageLoader.ReadAllText("Texts/Welcome.txt"))
    )" + startExtra +
           R"(
end
function M.Quit()
    Vorlin.Log.Info("entry Quit")
    )" + quitExtra +
           R"(
end
return M
)";
}

struct LaunchSetup {
    std::string appStore = "TapTap";
    bool packageMode = true;
    std::string entryScript = EntryScript();
    /// Settings overrides (key -> JSON value text), applied last.
    std::map<std::string, std::string> settings;
    /// Pack an update (content version .2, changed text) and a preview set (.3) on the content peer.
    bool serveUpdate = true;
};

class LauncherTest : public ::testing::Test {
protected:
    static constexpr const char* kAppVersion = "1.2.3";
    static constexpr const char* kPrefix = "abcdefghi";
    static constexpr const char* kKeyId = "AbCdEfGhIjKlMnOpQrStUv12";
    static constexpr const char* kSecret = "S3cretS3cretS3cretS3cretS3cre0";
    static constexpr const char* kBucket = "diagnostics";
    static constexpr const char* kShippedText = "shipped text";
    static constexpr const char* kUpdatedText = "updated text";
    static constexpr const char* kPreviewText = "preview text";

    LauncherTest() : storage(kKeyId, kSecret) {}

    void SetUp() override {
        m_savedPersistent = engine::Application::PersistentDataPath();
        m_savedReadOnly = engine::Application::ReadOnlyDataPath();
        m_savedVersion = engine::Application::version();
        engine::Application::SetPersistentDataPath(persistent.Path());
        engine::Application::SetReadOnlyDataPath(readOnly.Path());
        engine::Application::ResetQuitRequest();
        engine::Application::ClearOpenedURLs();
        engine::Preferences::Reload();
        ResetStatics();
        sdk = std::make_shared<analytics::RecordingAnalyticsSdk>();
        analytics::AnalyticsSdk::SetDefault(sdk);
        m_console.Clear();  // only what the test causes
        api.Route("POST", "/check_version.php", [this](const vtest::PeerRequest& req) {
            std::lock_guard lock(m_versionMutex);
            m_versionBodies.push_back(req.body);
            if (!m_versionReplies.empty()) {
                vtest::PeerResponse r = m_versionReplies.front();
                m_versionReplies.pop_front();
                return r;
            }
            return m_versionDefault;
        });
        api.Mount("/content", content.Path());
        VersionReply(R"({"enablePreview": false})");
    }

    void TearDown() override {
        m_catalogue.reset();
        m_player.reset();
        ResetStatics();
        analytics::AnalyticsSdk::SetDefault(nullptr);
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Application::ResetQuitRequest();
        engine::Application::ClearOpenedURLs();
        engine::Application::SetPersistentDataPath(m_savedPersistent);
        engine::Application::SetReadOnlyDataPath(m_savedReadOnly);
        engine::Application::SetVersion(m_savedVersion);
        engine::Preferences::Reload();
        if (!m_savedCwd.empty()) fs::current_path(m_savedCwd);
    }

    static void ResetStatics() {
        Vorlin::GameLauncher::ResetForTests();
        Vorlin::Package::PackageNotify::ResetForTests();
        Vorlin::Locale::Localization::ResetForTests();
        Vorlin::AssetLoader::ResetForTests();
        Vorlin::Package::PackageLoader::ResetForTests();
        Vorlin::Package::PackageConfigBuilder::ResetForTests();
        Vorlin::Package::PackageConfig::ResetForTests();
        Vorlin::Package::BuildSettings::SetPath("");
    }

    // ---- the version check peer ----
    void VersionReply(std::string body, int status = 200) {
        std::lock_guard lock(m_versionMutex);
        m_versionDefault = vtest::PeerResponse{};
        m_versionDefault.status = status;
        m_versionDefault.body = std::move(body);
        m_versionDefault.contentType = "application/json";
    }
    /// Replies used one each, before the default.
    void QueueVersionReply(std::string body, int status = 200) {
        std::lock_guard lock(m_versionMutex);
        vtest::PeerResponse r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = "application/json";
        m_versionReplies.push_back(std::move(r));
    }
    int VersionChecks() const { return api.RequestCount("/check_version.php"); }
    std::vector<std::string> VersionBodies() {
        std::lock_guard lock(m_versionMutex);
        return m_versionBodies;
    }

    // ---- content ----
    void WriteSettings(const LaunchSetup& s) {
        std::map<std::string, std::string> values = {
            {"AppVersion", Quote(kAppVersion)},
            {"AppStore", Quote(s.appStore)},
            {"EnablePackageMode", s.packageMode ? "true" : "false"},
            {"ApiUrl", Quote(api.BaseUrl())},
            {"ContentUrl", Quote(api.BaseUrl("/content/"))},
            {"HashSaltPrefix", Quote(kPrefix)},
            {"AnalyticsServerList", Quote(collector.BaseUrl())},
            {"StorageEndpoint", Quote(storage.BaseUrl())},
            {"StorageBucket", Quote(kBucket)},
            {"StorageAccessKeyId", Quote(kKeyId)},
            {"StorageAccessKeySecret", Quote(kSecret)},
        };
        for (const auto& [k, v] : s.settings)
            values[k] = v;
        std::string json = "{";
        for (const auto& [k, v] : values)
            json += (json.size() > 1 ? ", " : "") + Quote(k) + ": " + v;
        std::ofstream(readOnly.Path() / Vorlin::Package::BuildSettings::kFileName) << json << "}";
    }
    static std::string Quote(const std::string& s) { return "\"" + s + "\""; }

    Files ShippedFiles(const LaunchSetup& s) const {
        return {{"Scripts/main.lua", s.entryScript},
                {"Locales/zh-hans.json",
                 R"json({"AppVersion": "v{0} ({1})", "Version": "v{0} ({1})", "ExtractPackage": "extracting",
                  "CheckPackageUpdate": "checking", "UpdatePackage": "updating {0}"})json"},
                {"Texts/Welcome.txt", kShippedText}};
    }

    /// Packs the shipped set into the read-only folder and the update sets onto the content peer, with the
    /// salt of the settings; the package configuration is then forgotten so the launcher applies it anew.
    void Prepare(const LaunchSetup& s = {}) {
        m_setup = s;
        WriteSettings(s);
        Vorlin::Package::PackageConfigBuilder::RefreshHashSalt();
        Pack(readOnly.Path(), ShippedFiles(s), std::string(kAppVersion) + ".1");
        if (s.serveUpdate) {
            Files update = ShippedFiles(s);
            update["Texts/Welcome.txt"] = kUpdatedText;
            Pack(content.Path() / kAppVersion / s.appStore, update, std::string(kAppVersion) + ".2");
            Files preview = ShippedFiles(s);
            preview["Texts/Welcome.txt"] = kPreviewText;
            Pack(content.Path() / "Preview" / s.appStore, preview, std::string(kAppVersion) + ".3");
        }
        ResetStatics();
    }
    static void Pack(const fs::path& folder, const Files& files, const std::string& version) {
        Vorlin::Package::PackageWriter writer;
        for (const auto& [path, text] : files)
            writer.AddFile(path, Bytes(text));
        fs::create_directories(folder);
        writer.Write(folder.string(), kAppVersion, version);
    }

    /// Package mode off reads loose scripts from the search paths "Scripts", "Scripts/Shared", relative to
    /// the current folder: a temporary one holding the entry script.
    void LooseScripts(const std::string& entry) {
        fs::create_directories(loose.Path() / "Scripts" / "Shared");
        std::ofstream(loose.Path() / "Scripts" / "main.lua") << entry;
        m_savedCwd = fs::current_path();
        fs::current_path(loose.Path());
    }

    // ---- the client ----
    /// A player, the start-up's registry and the catalogue over the demo content; loads the UI scene.
    void Launch() {
        m_player = std::make_unique<engine::Player>();
        if (!m_player->FindSystem<engine::NetworkSystem>())
            m_player->AdoptSystem(std::make_unique<engine::NetworkSystem>());
        if (!m_registered) {
            Vorlin::Package::RegisterStartupTypes(registry);
            m_registered = true;
        }
        registry.InstallComponentFactory();
        m_catalogue = std::make_unique<engine::AssetCatalogue>(
            std::make_shared<engine::FolderContentSource>(vtest::SourceDir() / "content"));
        m_catalogue->LoadSceneAsync(Vorlin::GameApp::kMainSceneKey, engine::LoadSceneMode::Single);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            m_player->Step(1.f / 60);
            // While a request is out, frames of no length let the peer's answer in before game time moves
            // on (bounded in real time, for the tests of silent servers): how many frames a loopback reply
            // takes then does not depend on how loaded the machine is.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            do {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
                if (!engine::NetworkBusy()) break;
                m_player->Step(0.f);
            } while (std::chrono::steady_clock::now() < until);
            // The server counts on its own thread, whenever the request lands: compare against what was
            // seen last, not against the count at this frame's start, so no check goes unrecorded.
            for (const int now = VersionChecks(); m_seenChecks < now; ++m_seenChecks)
                m_checkTimes.push_back(engine::Time::time());
        }
    }
    /// Steps until `done` (at most `maxFrames`); false when it never held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            Step();
        return done();
    }
    bool StepUntilStep(const std::string& step, int times = 1, int maxFrames = 3000) {
        return StepUntil([&] { return StepCount(step) >= times; }, maxFrames);
    }

    Vorlin::GameLauncher* Launcher() const {
        return engine::GameObject::FindObjectOfType<Vorlin::GameLauncher>();
    }
    /// The launch steps sent to analytics, in order.
    std::vector<std::string> Steps() const {
        std::vector<std::string> steps;
        for (const auto& e : sdk->events) {
            if (e.name != "zr_launch_step") continue;
            auto it = e.properties.find("launch_step");
            if (it != e.properties.end())
                if (auto* s = std::get_if<std::string>(&it->second)) steps.push_back(*s);
        }
        return steps;
    }
    int StepCount(const std::string& step) const {
        int n = 0;
        for (const auto& s : Steps())
            n += s == step;
        return n;
    }
    /// Game times at which a new version check reached the peer.
    const std::vector<double>& CheckTimes() const { return m_checkTimes; }

    std::vector<std::string> LogFiles() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(persistent.Path() / "Log", ec))
            names.push_back(e.path().filename().string());
        return names;
    }
    std::vector<std::string> ConsoleLines() {
        std::vector<std::string> out;
        for (const auto& line : m_console.lines())
            out.push_back(line.text);
        return out;
    }

    vtest::TempDir persistent, readOnly, content, loose;
    vtest::ContentServer api;
    vtest::AnalyticsCollector collector;
    vtest::ObjectStoragePeer storage;
    engine::script::TypeRegistry registry;
    std::shared_ptr<analytics::RecordingAnalyticsSdk> sdk;
    LogLines log;

private:
    LaunchSetup m_setup;
    std::unique_ptr<engine::Player> m_player;
    std::unique_ptr<engine::AssetCatalogue> m_catalogue;
    bool m_registered = false;
    std::mutex m_versionMutex;
    std::deque<vtest::PeerResponse> m_versionReplies;
    vtest::PeerResponse m_versionDefault;
    std::vector<std::string> m_versionBodies;
    std::vector<double> m_checkTimes;
    int m_seenChecks = 0;  // version checks already given a time in m_checkTimes
    vtest::ConsoleCapture m_console;
    std::string m_savedPersistent, m_savedReadOnly, m_savedVersion;
    fs::path m_savedCwd;
};

}  // namespace launchertest
