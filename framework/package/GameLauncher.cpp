/*
 * Runs the start-up of the game as one coroutine: analytics, log file, locale, version check,
 * package extraction and update, script loader, then the entry script. StartUp awaits these steps
 * in order and stops early when the launcher object is gone or the server forces an update.
 * Package events arrive through PackageNotify and move the labels and the progress bar. The log
 * sink, the storage client and onceFlag are static, so they outlast a launcher instance and a
 * restart. A failed entry script brings up the repair button, which deletes the local package data
 * and restarts the game.
 */
#include "framework/package/GameLauncher.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/HttpRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "framework/analytics/AnalyticsInitializer.h"
#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/IAnalyticsSdk.h"
#include "framework/assets/AssetLoader.h"
#include "framework/core/GameApp.h"
#include "framework/core/RoutineRunner.h"
#include "framework/core/UpdateManager.h"
#include "framework/locale/Localization.h"
#include "framework/locale/LocalizedText.h"
#include "framework/log/Log.h"
#include "framework/log/StaticFileLogger.h"
#include "framework/lua/LuaManager.h"
#include "framework/lua/LuaPakLoader.h"
#include "framework/lua/LuaRawLoader.h"
#include "framework/network/NetworkManager.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/LauncherTypes.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageExtractor.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageNotify.h"
#include "framework/package/PackageStore.h"
#include "framework/package/PackageUpdater.h"
#include "framework/package/VersionAnswer.h"
#include "framework/package/WebRequestWait.h"
#include "framework/storage/StorageClient.h"

namespace Vorlin {

namespace fs = std::filesystem;
using Package::BuildSettings;
using Package::PackageConfig;
using Package::PackageConfigBuilder;
using Package::PackageLoader;

// Shared by this class, the Log it is added to and the entry script it is passed to, so it is held
// by shared_ptr. StartUp creates it only while it is null, so a restart goes on writing to the
// same file.
std::shared_ptr<StaticFileLogger> GameLauncher::fileLogger;
// Created at the first corrupted package that passes the checks and kept from then on, with the
// storage settings read at that moment.
std::unique_ptr<Storage::StorageClient> GameLauncher::storageClient;
// Guards the OnRestart and OnQuit subscriptions in Bootstrap, which runs again after a restart;
// without it the handlers would be added a second time and each would run twice.
bool GameLauncher::onceFlag = false;

namespace {

constexpr const char* kLocaleCode = "zh-hans";
constexpr const char* kFallbackLocaleCode = "zh-CN";
constexpr const char* kLocaleCodeKey = "LocaleCode";
constexpr const char* kOpenIdKey = "openid";
constexpr const char* kLaunchEvent = "zr_launch_step";
constexpr const char* kLaunchProperty = "launch_step";
// Start of the object key; the store, version, file name and hash follow as further path segments.
constexpr const char* kUploadPrefix = "Pelk/Upload/Log/CorruptedPackage/";
// Longest package hash accepted in an object key (hex MD5 is 32).
constexpr std::size_t kMaxUploadHashChars = 64;

// Gives UTC time as eight date digits, a T and six time digits. There are no colons or spaces, so
// it fits a file name, and sorting by name sorts by time. The 15 characters and the terminator fit
// easily in the buffer. gmtime_r fills the local tm instead of a static one shared between
// threads.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

// Sets the code for the running game first, then saves it to the preferences under kLocaleCodeKey.
void StoreLocale(const std::string& code) {
    Locale::Localization::SetLocaleCode(code);
    engine::Preferences::SetString(kLocaleCodeKey, code);
    engine::Preferences::Save();
}

// A damaged package must not stop the start-up here: the full extraction replaces it.
bool PackagesHold(const std::string& file) {
    try {
        // A missing file and an exception both end as false, which makes SetupLocalization turn to
        // the fallback locale.
        return PackageLoader::HasFile(file);
    } catch (const std::exception& e) {
        Log::Error("PackageLoader " + file + ": " + e.what());
        return false;
    }
}

// The hash becomes the last segment of the object key, so a slash, a dot or a space in it would
// change the key's shape. An empty hash is refused, 64 characters pass and 65 do not. The cast to
// unsigned char is needed because isalnum is undefined for negative values.
bool IsUploadHash(const std::string& hash) {
    if (hash.empty() || hash.size() > kMaxUploadHashChars) return false;
    for (char c : hash)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// The file, made absolute with its links followed, must lie below the persistent package folder: the
// scripts could otherwise send any readable file of the device to the storage service.
bool InPackageFolder(const std::string& filePath, fs::path& resolved) {
    std::error_code ec;
    // The root is resolved in the same way as the file. If the persistent path itself ran through
    // a link, a resolved file would otherwise never match an unresolved root.
    const fs::path root =
        fs::weakly_canonical(fs::path(PackageConfig::PersistentDataPath()) / PackageConfig::PackagePath, ec);
    if (ec || filePath.empty()) return false;
    resolved = fs::weakly_canonical(fs::path(filePath), ec);
    if (ec) return false;
    // Compares whole path components, not characters. With root /a/Pkg the file /a/Pkg2/x fails at
    // Pkg against Pkg2, although as plain text it starts with the root.
    auto r = root.begin();
    auto f = resolved.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == resolved.end() || *r != *f) return false;
    // Something must be left after the root, so the package folder itself is refused, as are
    // subfolders and missing files. The caller goes on with the resolved path, so the path checked
    // is also the path read.
    return f != resolved.end() && fs::is_regular_file(resolved, ec);
}

// Turns a reference that is unset or whose object is gone into nullptr, so callers test and use it
// in one if and simply skip a control that is not there.
template <class T>
T* Live(const engine::Ref<T>& ref) {
    return ref.IsNull() ? nullptr : ref.Get();
}

}  // namespace

GameLauncher::GameLauncher() = default;
GameLauncher::~GameLauncher() = default;

// The logger is closed explicitly because Log was given a share of it, so dropping this pointer
// alone need not close the file.
void GameLauncher::ResetForTests() {
    if (fileLogger) fileLogger->Close();
    fileLogger.reset();
    storageClient.reset();
    onceFlag = false;
}

// Writes the step to the log and sends it to analytics. StartUp makes its first call after the
// collectors are initialised.
void GameLauncher::TrackLaunch(const std::string& step) {
    Log::Info(step);
    analytics::AnalyticsSdk::Default().Track(kLaunchEvent, {{kLaunchProperty, step}});
}

void GameLauncher::Awake() {
    // The handlers capture this reference instead of a bare pointer and test it on each call, so a
    // click that comes after the launcher is destroyed does nothing.
    const engine::Ref<GameLauncher> self(this);
    if (engine::Button* retry = Live(RetryRequest))
        m_onRetry = retry->onClick.Add([self] {
            if (!self.IsNull()) self->OnRetryRequestClick();
        });
    if (engine::Button* fix = Live(FixData))
        m_onFixData = fix->onClick.Add([self] {
            if (!self.IsNull()) self->OnFixDataClick();
        });
    // The repair hint and button stay hidden until Bootstrap fails and shows them.
    if (engine::GameObject* tips = Live(FixDataTips)) tips->SetActive(false);
    if (engine::Button* fix = Live(FixData)) fix->gameObject()->SetActive(false);
}

void GameLauncher::Start() {
    StartRoutine(StartUp());
}

void GameLauncher::OnEnable() {
    using Package::PackageNotify;
    const engine::Ref<GameLauncher> self(this);
    // The handle of each subscription is kept, as OnDisable needs it to remove exactly this
    // handler.
    m_onVersion = PackageNotify::OnVersionChanged().Add([self](std::string v) {
        if (!self.IsNull()) self->ChangeVersion(v);
    });
    m_onTips = PackageNotify::OnTipsChanged().Add([self](std::string m, bool e) {
        if (!self.IsNull()) self->ChangeTips(m, e);
    });
    m_onProgress = PackageNotify::OnProgressChanged().Add([self](float p) {
        if (!self.IsNull()) self->ChangeProgress(p);
    });
    m_onCorrupted = PackageNotify::OnPackageCorrupted().Add([self](std::string path, std::string hash) {
        if (!self.IsNull()) self->OnPackageCorrupted(path, hash);
    });
}

void GameLauncher::OnDisable() {
    using Package::PackageNotify;
    PackageNotify::OnVersionChanged().Remove(m_onVersion);
    PackageNotify::OnTipsChanged().Remove(m_onTips);
    PackageNotify::OnProgressChanged().Remove(m_onProgress);
    PackageNotify::OnPackageCorrupted().Remove(m_onCorrupted);
    // Zero marks that no subscription is held; OnEnable fills the handles again.
    m_onVersion = m_onTips = m_onProgress = m_onCorrupted = 0;
}

// Every co_await on this path can outlast the launcher, so self is tested after each one before a
// member is touched or the next step begins. Trouble with analytics or the log file is logged and
// the start goes on.
engine::Routine GameLauncher::StartUp() {
    const engine::Ref<GameLauncher> self(this);

    // 0. Analytics first, so every launch step reaches the chosen collector.
    if (engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current()) {
        std::string error;
        auto asset = catalogue->LoadNow(kAnalyticsTemplateKey, error);
        // The cast gives null both when nothing was loaded and when the asset is of another kind.
        // The error text tells the two apart: it is empty when the load itself reported no
        // problem.
        if (auto* sdkTemplate = dynamic_cast<engine::ObjectTemplate*>(asset.get()))
            engine::Instantiate(*sdkTemplate);
        else
            Log::Error(std::string("GameLauncher: no analytics template ") + kAnalyticsTemplateKey + ": " +
                       (error.empty() ? "not an object template" : error));
    } else {
        Log::Error("GameLauncher: no asset catalogue for the analytics template");
    }
    if (analytics::AnalyticsInitializer* initializer = analytics::AnalyticsInitializer::Instance()) {
        // The build (or the runner's settings file) may name the collectors instead of the template.
        if (auto list = PackageConfigBuilder::Settings().Get(BuildSettings::kAnalyticsServerList)) {
            std::vector<std::string> servers;
            std::istringstream words(*list);
            // Splits at any run of white space. A setting made only of blanks gives no words, and
            // the initializer then keeps the ServerList it has.
            for (std::string url; words >> url;)
                servers.push_back(url);
            if (!servers.empty()) initializer->ServerList = std::move(servers);
        }
        engine::Routine initialize = initializer->Initialize();
        co_await initialize;
        if (self.IsNull()) co_return;
    }

    // 1. The log file, once per process.
    if (!fileLogger) {
        const std::string path = PackageConfig::PersistentDataPath() + "/Log/Runtime-" + UtcStamp() + ".log";
        // Assigned before Open is tried, so a failed open still leaves a logger in place and is
        // not tried again at the next restart.
        fileLogger = std::make_shared<StaticFileLogger>();
        try {
            fileLogger->Open(path);
        } catch (const std::exception& e) {
            // The sink stays (the entry script expects one); its writes stop with a console warning.
            Log::Error("GameLauncher: cannot open the log file " + path + ": " + e.what());
        }
        Log::AddLogger(fileLogger);
    }
    PackageConfigBuilder::RefreshHashSalt();
    TrackLaunch("StartLaunch");
    engine::Time::SetTargetFrameRate(60);
    if (Locale::LocalizedText* label = Live(AppVersion))
        label->SetArgs(std::vector<std::string>{engine::Application::version(), PackageConfig::Version});
    TrackLaunch("SetupLocalization");
    engine::Routine locale = SetupLocalization();
    co_await locale;
    if (self.IsNull()) co_return;

    // 2. The version check.
    TrackLaunch("CheckAppVersion");
    // Shared between this routine and the callback, which holds its own reference, so the pair
    // stays valid for whichever of them lives longer. It starts as no forced update and no text.
    auto answer = std::make_shared<std::pair<bool, std::string>>(false, std::string());
    // Named first: g++ 12 destroys the captures of a lambda written inside a co_await twice.
    auto keepAnswer = [answer](bool forceUpdate, std::string versionData) {
        *answer = {forceUpdate, std::move(versionData)};
    };
    engine::Routine check = CheckAppVersion(keepAnswer);
    co_await check;
    if (self.IsNull()) co_return;
    const bool forceUpdate = answer->first;
    const std::string versionData = answer->second;

    // 3. A forced update ends the start-up: the panel stays.
    if (forceUpdate) co_return;
    // Without package mode nothing is extracted or updated, and CreateLuaLoader picks the raw
    // loader below.
    if (PackageConfig::EnablePackageMode) {
        TrackLaunch("ExtractPackage");
        engine::Routine extract = Package::PackageExtractor::ExtractPackage();
        co_await extract;
        if (self.IsNull()) co_return;

        // 4. The update, from the preview folder when the server says so.
        TrackLaunch("UpdatePackage");
        bool preview = false;
        if (!versionData.empty()) {
            // The callback carried only the force flag and the raw text, so the text is parsed a
            // second time for the preview flag. This local answer hides the shared pair of the
            // same name.
            const auto answer = Package::VersionAnswer::Parse(versionData, PackageConfig::AppStore);
            preview = answer.enablePreview;
            if (answer.previewNotBoolean)
                Log::Warn("CheckAppVersion: enablePreview is not a boolean, taken as false");
        }
        // Must come before UpdatePackage, so that the update runs with the address chosen here.
        PackageConfigBuilder::SetUpdateUrl(preview);
        engine::Routine update = Package::PackageUpdater::UpdatePackage([](bool) {});
        co_await update;
        if (self.IsNull()) co_return;

        // 5. Whatever the update reported, the packages in place are used.
        TrackLaunch("UpdatePackageSucc");
    }
    TrackLaunch("ReloadLocalization");
    // Extraction and update may have replaced the packages since SetupLocalization chose the
    // locale, so the texts are loaded again.
    Locale::Localization::Reload();
    co_await engine::NextFrame{};
    if (self.IsNull()) co_return;

    // 6. The script loader over the fresh environment.
    const GameApp* app = GameApp::Instance();
    Log::Infof("Restarting {0}", app && app->RestartCount() > 0);
    TrackLaunch("CreateLuaLoader");
    // The loader has to be in place before Bootstrap asks for the entry module.
    if (LuaManager* lua = LuaManager::Instance())
        lua->AddLoader(CreateLuaLoader(PackageConfig::EnablePackageMode));
    co_await engine::NextFrame{};
    if (self.IsNull()) co_return;

    // 7. The entry script.
    TrackLaunch("Bootstrap");
    Bootstrap(versionData);
}

// Settles the locale before the version check and the extraction. In package mode the preferred
// locale is kept only if the packages can supply its file once that package has been fetched;
// otherwise the fallback is fetched in the same way and stored.
engine::Routine GameLauncher::SetupLocalization() {
    const engine::Ref<GameLauncher> self(this);
    std::string code = kLocaleCode;
    if (!PackageConfig::EnablePackageMode) {
        // There are no packages to look into in this mode, so the preferred code is stored at
        // once.
        StoreLocale(code);
        co_return;
    }
    // Only the package of the locale file is copied ahead of the full extraction, whose tips are locale
    // texts.
    std::string file = Locale::Localization::LocaleFile(code);
    engine::Routine fetch =
        TryExtractFile(std::string(PackageConfig::PackagePath) + "/" + PackageLoader::ResolvePackage(file));
    co_await fetch;
    if (self.IsNull()) co_return;
    // Asked only after the fetch, since on a first start the package is not yet in the persistent
    // folder.
    if (!PackagesHold(file)) {
        code = kFallbackLocaleCode;
        file = Locale::Localization::LocaleFile(code);
        engine::Routine fallback = TryExtractFile(std::string(PackageConfig::PackagePath) + "/" +
                                                  PackageLoader::ResolvePackage(file));
        co_await fallback;
        if (self.IsNull()) co_return;
    }
    StoreLocale(code);
}

// Copies one package unless a file of that path is already there; its content is not looked at.
// The path is taken by value because callers pass a temporary, and the coroutine needs its own
// copy after it suspends.
engine::Routine GameLauncher::TryExtractFile(std::string packagePath) {
    std::error_code ec;
    // If the lookup itself fails, exists returns false and the copy is attempted.
    if (fs::exists(fs::path(PackageConfig::PersistentDataPath()) / packagePath, ec)) {
        co_await engine::NextFrame{};
        co_return;
    }
    engine::Routine copy = Package::PackageExtractor::ExtractFile(packagePath);
    co_await copy;
}

// Asks the server until it gives an answer that can be parsed, then calls report once with the
// force flag and the raw body. If the launcher is destroyed meanwhile, report is not called, so
// the caller must test for that itself.
engine::Routine GameLauncher::CheckAppVersion(std::function<void(bool, std::string)> report) {
    const engine::Ref<GameLauncher> self(this);
    engine::HttpForm form;
    form.AddField("appVersion", engine::Application::version());
    form.AddField("appStore", PackageConfig::AppStore);
    form.AddField("uniqid", engine::Application::DeviceUniqueIdentifier());
    form.AddField("openId", engine::Preferences::GetString(kOpenIdKey, ""));
    const std::string url = PackageConfig::ApiUrl + "/check_version.php";
    Log::Info("CheckAppVersion", url, form.Encode());

    std::string lastFailure = "no network";
    // While the network is reachable, requests 1 to 3 go out by themselves and the retry panel
    // comes before request 4; 5 to 7 follow by themselves and the panel returns before 8. While it
    // is not reachable, the panel comes before every request.
    for (int i = 1;; ++i) {
        if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable ||
            i % 4 == 0) {
            waitReason_ = "the version check failed: " + lastFailure;
            engine::Routine wait = WaitRetryRequest();
            co_await wait;
            if (self.IsNull()) co_return;
        }
        engine::HttpRequest post = engine::HttpRequest::PostForm(url, form, kVersionCheckTimeoutSeconds);
        // Limits how much of a reply is accepted. It has to be set before the request is moved
        // into the wait below.
        post.maxBodyBytes = Package::VersionAnswer::kMaxBytes;
        WebRequestWait request(std::move(post));
        co_await request;
        if (self.IsNull()) co_return;
        // Refers into request, which lives until the end of this round of the loop; text needed
        // longer is copied out, as in lastFailure.
        const engine::HttpResponse& reply = request.Response();
        if (reply.Ok()) {
            const std::string body = reply.Text();
            Log::Info("CheckAppVersion:", body);
            const auto answer = Package::VersionAnswer::Parse(body, PackageConfig::AppStore);
            if (answer.valid) {
                // The panel is shown before the report, so it is already up when StartUp learns of
                // the forced update and ends.
                if (answer.forceUpdate) ShowForceUpdate(answer.updateUrl, answer.updateUrlOpens);
                if (report) report(answer.forceUpdate, body);
                co_return;
            }
            // Nothing can be read from it: treated like no answer, so the player is not stranded.
            Log::Warn("CheckAppVersion: " + answer.problem + ", retrying");
            lastFailure = answer.problem;
        } else {
            Log::Warn("CheckAppVersion failed:", reply.Error());
            lastFailure = reply.Error();
        }
        // The pause follows a failed request and an unreadable answer alike, so neither leads to
        // requests sent back to back.
        co_await engine::WaitSeconds(kVersionCheckRetrySeconds);
        if (self.IsNull()) co_return;
    }
}

// Shows the update panel and arms its button. A click quits the game whether or not the address
// could be opened.
void GameLauncher::ShowForceUpdate(std::string updateUrl, bool opens) {
    waitReason_ = "the server demands a store update (updateUrl " + updateUrl + ")";
    if (engine::GameObject* panel = Live(ForceUpdatePanel)) panel->SetActive(true);
    engine::Button* button = Live(ForceUpdateButton);
    if (!button) return;
    // Captures only copies of the address and the flag, so the click works without the launcher.
    button->onClick.Add([updateUrl, opens] {
        if (opens)
            engine::Application::OpenURL(updateUrl);
        else
            Log::Warn("CheckAppVersion: updateUrl is not an http or https address, not opened:", updateUrl);
        if (GameApp* app = GameApp::Instance()) app->Quit();
    });
}

// Shows the network error panel and suspends until OnRetryRequestClick sets the flag. That handler
// hides the panel again.
engine::Routine GameLauncher::WaitRetryRequest() {
    const engine::Ref<GameLauncher> self(this);
    if (engine::GameObject* panel = Live(NetErrorPanel)) panel->SetActive(true);
    // Cleared before waiting; a flag left set by an earlier click would end this wait at once.
    retryRequest_ = false;
    // Also true when the launcher is gone, so the wait ends and the caller can stop. The null test
    // comes first because the flag is a member.
    auto pressed = [self] { return self.IsNull() || self->retryRequest_; };
    co_await engine::WaitUntil(pressed);
}

void GameLauncher::OnRetryRequestClick() {
    retryRequest_ = true;
    waitReason_.clear();
    if (engine::GameObject* panel = Live(NetErrorPanel)) panel->SetActive(false);
}

// Package mode reads scripts through the pak loader, otherwise through the raw one. Both get the
// same search paths in the order of the list.
std::shared_ptr<LuaLoader> GameLauncher::CreateLuaLoader(bool packageMode) {
    std::shared_ptr<LuaLoader> loader;
    if (packageMode)
        loader = std::make_shared<LuaPakLoader>();
    else
        loader = std::make_shared<LuaRawLoader>();
    for (const std::string& path : PackageConfig::SearchPathList)
        loader->AddSearchPath(path);
    return loader;
}

// Loads the entry module and calls its Start with the logger, this game object and the server's
// answer. Each failure on the way is thrown, so the one handler below deals with them all.
void GameLauncher::Bootstrap(const std::string& versionData) {
    if (!onceFlag) {
        onceFlag = true;
        // The headless engine rebuilds no font textures, so the font logger has nothing to hear.
        if (GameApp* app = GameApp::Instance()) {
            // The handlers are static functions, so the subscriptions hold no launcher and stay
            // valid when this one is destroyed.
            app->OnRestart.Add(&GameLauncher::OnGameAppRestart);
            app->OnQuit.Add(&GameLauncher::OnGameAppQuit);
        }
    }
    try {
        LuaManager* lua = LuaManager::Instance();
        if (!lua) throw std::runtime_error("no script environment");
        const auto results = lua->Require().Call({script}, 1);
        // A call that returned nothing gives an empty reference, which then fails the table test
        // instead of reading past the end of the results.
        const engine::script::LuaRef module = results.empty() ? engine::script::LuaRef() : results.front();
        if (!module.IsTable())
            throw std::runtime_error(std::string("module ") + script + " returned no table");
        const engine::script::LuaRef start = module.Get("Start");
        if (!start.IsFunction()) throw std::runtime_error(std::string("module ") + script + " has no Start");
        Package::CallEntryStart(start, fileLogger, gameObject(), versionData);
    } catch (const std::exception& e) {
        TrackLaunch("BootstrapFail");
        Log::Error(e.what());
        // The start-up ends here without a retry; the player is offered the repair button, and
        // OnFixDataClick clears this reason.
        waitReason_ = std::string("the entry script failed to start: ") + e.what();
        if (engine::GameObject* tips = Live(FixDataTips)) tips->SetActive(true);
        if (engine::Button* fix = Live(FixData)) fix->gameObject()->SetActive(true);
        return;
    }
    TrackLaunch("BootstrapSucc");
}

// Calls the entry module's Quit. Errors are logged and go no further, so the resets that follow in
// OnGameAppQuit still run.
void GameLauncher::NotifyQuitLua() {
    TrackLaunch("NotifyQuitLua");
    try {
        LuaManager* lua = LuaManager::Instance();
        if (!lua) throw std::runtime_error("no script environment");
        const auto results = lua->Require().Call({script}, 1);
        const engine::script::LuaRef module = results.empty() ? engine::script::LuaRef() : results.front();
        if (!module.IsTable())
            throw std::runtime_error(std::string("module ") + script + " returned no table");
        const engine::script::LuaRef quit = module.Get("Quit");
        if (!quit.IsFunction()) throw std::runtime_error(std::string("module ") + script + " has no Quit");
        quit.Call({}, 0);
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void GameLauncher::OnGameAppQuit() {
    TrackLaunch("GameAppQuit");
    // The script's Quit runs first, while assets, routines and the network have not been reset
    // yet.
    NotifyQuitLua();
    AssetLoader::Reset();
    if (RoutineRunner* runner = RoutineRunner::Instance()) runner->Reset();
    if (NetworkManager* net = NetworkManager::Instance()) net->Reset();
    if (UpdateManager* updates = UpdateManager::Instance()) updates->Reset();
    // On quitting the environment is only marked not ready; a restart resets it.
    if (LuaManager* lua = LuaManager::Instance()) lua->Ready = false;
}

// Unlike quitting, this does not call the script's Quit, and it also resets PackageLoader and the
// Lua environment, so the next start-up begins with fresh ones.
void GameLauncher::OnGameAppRestart() {
    TrackLaunch("GameAppRestart");
    AssetLoader::Reset();
    if (RoutineRunner* runner = RoutineRunner::Instance()) runner->Reset();
    if (NetworkManager* net = NetworkManager::Instance()) net->Reset();
    if (UpdateManager* updates = UpdateManager::Instance()) updates->Reset();
    PackageLoader::Reset();
    if (LuaManager* lua = LuaManager::Instance()) lua->Reset();
}

void GameLauncher::OnFixDataClick() {
    // Whatever kind each turns out to be: a folder named like the manifest, or a file named like the
    // package folder, is exactly the damage a repair must clear.
    const fs::path root = PackageConfig::PersistentDataPath();
    // Removes the lock, the manifest, the package folder and LocalData. A failure is logged and
    // the remaining entries are still tried.
    for (const char* name : {PackageConfig::PackageLock, PackageConfig::PackageManifest,
                             PackageConfig::PackagePath, "LocalData"}) {
        std::string error;
        if (!Package::PackageStore::RemoveEntry((root / name).string(), error))
            Log::Error("FixData: " + error);
    }
    TrackLaunch("FixData");
    waitReason_.clear();
    if (engine::Button* fix = Live(FixData)) fix->gameObject()->SetActive(false);
    // Comes last, so the new start finds the entries already removed.
    if (GameApp* app = GameApp::Instance()) app->Restart();
}

void GameLauncher::ChangeVersion(const std::string& version) {
    if (Locale::LocalizedText* label = Live(Version))
        label->SetArgs(std::vector<std::string>{engine::Application::version(), version});
}

void GameLauncher::ChangeTips(const std::string& message, bool isError) {
    // An error is wrapped in a red colour tag for the rich text label; other messages are shown as
    // they come.
    if (engine::RichText* label = Live(Message))
        label->SetText(isError ? "<color=red>" + message + "</color>" : message);
}

void GameLauncher::ChangeProgress(float progress) {
    if (engine::Slider* bar = Live(Progress)) bar->SetValue(progress);
}

// Sends a damaged package to the storage service. Path and hash are checked before a client is
// created or the file is read, and each refusal or failure is logged and ends the upload without
// an exception.
void GameLauncher::OnPackageCorrupted(const std::string& filePath, const std::string& fileHash) {
    fs::path file;
    if (!InPackageFolder(filePath, file)) {
        Log::Error("Upload Package refused: " + filePath + " is not a file of the package folder");
        return;
    }
    if (!IsUploadHash(fileHash)) {
        Log::Error("Upload Package refused: the hash of " + filePath + " is not letters and digits");
        return;
    }
    const std::string fileName = file.filename().string();
    const auto& manifest = PackageLoader::PackageManifest;
    // Before a manifest is loaded the version from PackageConfig stands in.
    const std::string version = manifest ? manifest->Version : PackageConfig::Version;
    // For store s, version 1.2, file a.pak and hash 9f the key is the prefix followed by
    // s/1.2/a.pak/9f.
    const std::string key =
        kUploadPrefix + PackageConfig::AppStore + "/" + version + "/" + fileName + "/" + fileHash;

    const BuildSettings& settings = PackageConfigBuilder::Settings();
    if (!storageClient) {
        Storage::StorageCredentials credentials{settings.GetOr(BuildSettings::kStorageEndpoint, ""),
                                                settings.GetOr(BuildSettings::kStorageAccessKeyId, ""),
                                                settings.GetOr(BuildSettings::kStorageAccessKeySecret, "")};
        try {
            // If the constructor throws, storageClient stays null and the next corrupted package
            // tries again.
            storageClient = std::make_unique<Storage::StorageClient>(std::move(credentials));
        } catch (const std::exception& e) {
            Log::Error("Upload Package " + fileName + " failed: " + e.what());
            return;
        }
    }

    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // Tested before the buffer is allocated, so an oversized file costs no memory. The error code
    // comes first because the size means nothing when the lookup failed.
    if (ec || size > PackageLoader::kMaxPackageFileSize) {
        Log::Error("Upload Package " + fileName + " failed: cannot read " + file.string());
        return;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // A file that became shorter since its size was taken makes the read fail, so a partial
    // package is not sent. An empty file passes and is sent with no bytes.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        Log::Error("Upload Package " + fileName + " failed: cannot read " + file.string());
        return;
    }
    // The bytes are moved into the call, and the callback keeps its own copy of the file name, as
    // it runs after this method has returned.
    storageClient->PutObjectAsync(settings.GetOr(BuildSettings::kStorageBucket, ""), key, std::move(bytes),
                                  [fileName](const Storage::PutObjectResult& result) {
                                      // On the storage client's worker thread: the log is the only thing
                                      // touched here, and it serialises its sinks.
                                      try {
                                          // An exception from Finish is caught and logged here, so
                                          // it does not leave the callback on the worker thread.
                                          result.Finish();
                                          Log::Info("Upload Package " + fileName + " success");
                                      } catch (const std::exception& e) {
                                          Log::Error(e.what());
                                      }
                                  });
}

}  // namespace Vorlin
