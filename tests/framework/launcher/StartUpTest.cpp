// The start-up sequence driven frame by frame against loopback peers: the launch steps of a full start,
// restarts, the version check's retries and panels, forced updates, the preview folder, a failed update,
// package mode off, a failed bootstrap with its repair, and an entry script whose Quit fails.
#include <gtest/gtest.h>

#include <regex>

#include "LauncherTestKit.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "framework/core/GameApp.h"
#include "framework/core/UpdateManager.h"
#include "framework/locale/LocalizedText.h"
#include "framework/lua/LuaManager.h"
#include "framework/network/NetworkManager.h"

using namespace launchertest;
using Vorlin::LogLevel;

namespace {

// The ten steps recorded by a start with package mode on. Tests compare the whole vector, so an
// added, missing or swapped step fails them. The failed-update test expects this same list, so
// "UpdatePackageSucc" is recorded even when the content requests answer 404.
const std::vector<std::string> kFullStart = {
    "StartLaunch",       "SetupLocalization",  "CheckAppVersion", "ExtractPackage", "UpdatePackage",
    "UpdatePackageSucc", "ReloadLocalization", "CreateLuaLoader", "Bootstrap",      "BootstrapSucc"};

// Gives null both when there is no launcher and when the path finds nothing, and Active() reads
// null as hidden. A mistyped path would therefore pass an EXPECT_FALSE; the EXPECT_TRUE on
// "FixData" in the failed-bootstrap test is what shows that this path exists.
engine::GameObject* Child(const Vorlin::GameLauncher* launcher, const std::string& path) {
    engine::Transform* t = launcher ? launcher->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
}

// Null counts as hidden, so callers can poll before the object has been created.
bool Active(const engine::GameObject* go) {
    return go && go->activeSelf();
}

class StartUpTest : public LauncherTest {
protected:
    // Starts up to an entry script that raises in its Start, which leaves the repair button shown.
    void LaunchToAFailedBootstrap() {
        LaunchSetup setup;
        // The first argument is Lua run in the script's Start; the quit test passes a second one,
        // which runs in its Quit.
        setup.entryScript = EntryScript("error('no such level')");
        Prepare(setup);
        Launch();
        // A failed ASSERT leaves only this helper, not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(StepUntilStep("BootstrapFail"));
    }
};

// The launcher exists from the frame the UI scene loads in.
bool NetErrorShown(const Vorlin::GameLauncher* launcher) {
    // The null check comes first because StepUntil asks this from the first frames on, when
    // Launcher() can still be null.
    return launcher && Active(launcher->NetErrorPanel.Get());
}
bool ForceUpdateShown(const Vorlin::GameLauncher* launcher) {
    return launcher && Active(launcher->ForceUpdatePanel.Get());
}

}  // namespace

TEST_F(StartUpTest, FirstStartRunsEveryStepAndHandsTheEntryScriptItsArguments) {
    // Set before the launch because the version check's form carries it. The space is deliberate:
    // the body must hold "player+7", form encoding, not "%20".
    engine::Preferences::SetString("openid", "player 7");
    Prepare();
    Launch();
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    EXPECT_EQ(Steps(), kFullStart);

    // One log file, named after the UTC start time, in the persistent folder's "Log".
    const auto files = LogFiles();
    // An ASSERT, since files[0] is read below and an empty list would make that undefined
    // behaviour.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(Runtime-\d{8}T\d{6}\.log)"))) << files[0];
    EXPECT_EQ(log.Count(LogLevel::Info, "Restarting False"), 1);

    // The form, fields in order, and the URL logged with it.
    const std::string form =
        "appVersion=1.2.3&appStore=TapTap&uniqid=" + engine::Application::DeviceUniqueIdentifier() +
        "&openId=player+7";
    // The body is compared as one string, so field order counts as well as the values. The device
    // identifier is joined in unencoded, which matches only while it has no characters that form
    // encoding changes.
    ASSERT_EQ(VersionBodies().size(), 1u);
    EXPECT_EQ(VersionBodies()[0], form);
    EXPECT_EQ(log.Count("CheckAppVersion " + api.BaseUrl("/check_version.php") + " " + form), 1);
    // The test sets no reply of its own, so this is the test kit's default answer, logged as
    // received.
    EXPECT_EQ(log.Count(R"(CheckAppVersion: {"enablePreview": false})"), 1);

    // Start(file log sink, launcher object, version answer); the update brought the changed text.
    const std::string logFile = (persistent.Path() / "Log" / files[0]).string();
    // The raw string begins with a space, which separates the log file's path from the launcher
    // object's name.
    EXPECT_EQ(log.Count("entry Start " + logFile + R"( UILauncher {"enablePreview": false})"), 1);
    EXPECT_EQ(log.Count(std::string("entry text ") + kUpdatedText), 1);
    EXPECT_EQ(engine::Preferences::GetString("LocaleCode"), "zh-hans");
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);

    // The launch screen follows the package notices while it is enabled.
    Vorlin::GameLauncher* launcher = Launcher();
    ASSERT_NE(launcher, nullptr);
    ASSERT_FALSE(launcher->Version.IsNull());
    EXPECT_EQ(launcher->Version->Args(), (std::vector<std::string>{"1.2.3", "1.2.3.2"}));
    EXPECT_EQ(launcher->AppVersion->Args(), (std::vector<std::string>{"1.2.3", "1.2.3.1"}));
    EXPECT_FLOAT_EQ(launcher->Progress->value(), 1.f);
    EXPECT_EQ(launcher->Message->text(), "updating 1.2.3.2");
    // With true as the second argument the launcher wraps the text in a red rich-text tag. It also
    // shows that the launch screen still listens after the bootstrap has succeeded.
    Vorlin::Package::PackageNotify::ChangeTips("no disk", true);
    EXPECT_EQ(launcher->Message->text(), "<color=red>no disk</color>");
    EXPECT_FALSE(Active(launcher->FixDataTips.Get()));
    EXPECT_FALSE(Active(Child(launcher, "FixData")));
    EXPECT_FALSE(Active(launcher->NetErrorPanel.Get()));
    EXPECT_FALSE(Active(launcher->ForceUpdatePanel.Get()));
}

TEST_F(StartUpTest, RestartsReuseTheLogFileAndRegisterTheHandlersOnce) {
    Prepare();
    Launch();
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    // Recorded steps pile up across restarts, so the wait names the occurrence it needs: the 2nd
    // "BootstrapSucc" after the first restart, the 3rd after the second. Waiting for the first
    // again would return on the old entry.
    for (int restart = 1; restart <= 2; ++restart) {
        Vorlin::GameApp::Instance()->Restart();
        ASSERT_TRUE(StepUntilStep("BootstrapSucc", restart + 1)) << "restart " << restart;
        // Each handler ran once per restart, so they were registered once.
        EXPECT_EQ(StepCount("GameAppQuit"), restart);
        // Two restarts are needed to tell the cases apart. Handlers registered anew by each start
        // would run once in the first restart and twice in the second, giving a count of 3 where 2
        // is expected.
        EXPECT_EQ(StepCount("NotifyQuitLua"), restart);
        EXPECT_EQ(StepCount("GameAppRestart"), restart);
        EXPECT_EQ(log.Count("entry Quit"), restart);
        EXPECT_EQ(log.Count(LogLevel::Info, "Restarting True"), restart);
    }
    EXPECT_EQ(log.Count(LogLevel::Info, "Restarting False"), 1);
    EXPECT_EQ(LogFiles().size(), 1u);
    // One first start plus two restarts.
    EXPECT_EQ(StepCount("StartLaunch"), 3);
    // The quit handler ran before the restart handler, and both before the new start.
    const auto steps = Steps();
    // Finds the index of an occurrence of a step, where skip says how many earlier ones to pass
    // over: skip 1 gives the second. The counter moves only on a match, because && skips its right
    // side otherwise. Gives -1 when there are too few.
    const auto at = [&steps](const std::string& s, int skip) {
        int seen = 0;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i] == s && seen++ == skip) return static_cast<int>(i);
        return -1;
    };
    // A missing step would give -1 and satisfy the left side of EXPECT_LT; the counts checked in
    // the loop above rule that out.
    EXPECT_LT(at("GameAppQuit", 0), at("NotifyQuitLua", 0));
    EXPECT_LT(at("NotifyQuitLua", 0), at("GameAppRestart", 0));
    EXPECT_LT(at("GameAppRestart", 0), at("StartLaunch", 1));
}

TEST_F(StartUpTest, WithoutNetworkEachRetryPressSendsOneAttempt) {
    // Without a network the panel appears at once, and each press then sends a single request
    // although the network is still reported as unreachable. The next test shows the online rule,
    // where several attempts run before the panel.
    engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
    // This reply stays in force for every request until another VersionReply replaces it, unlike
    // the queued replies of the next test.
    VersionReply("down", 503);
    Prepare();
    Launch();
    ASSERT_TRUE(StepUntil([&] { return NetErrorShown(Launcher()); }));
    // Extra frames with the panel showing, so that a request sent by a timer instead of the button
    // would be counted.
    Step(200);
    EXPECT_EQ(VersionChecks(), 0);  // the panel comes before the first request
    for (int press = 1; press <= 2; ++press) {
        Vorlin::GameLauncher* launcher = Launcher();
        ASSERT_TRUE(Active(launcher->NetErrorPanel.Get()));
        launcher->RetryRequest->Click();
        // Checked with no frame in between: the click itself hides the panel. That also makes the
        // later wait for NetErrorShown mean a new showing, not the one just dismissed.
        EXPECT_FALSE(Active(launcher->NetErrorPanel.Get()));
        ASSERT_TRUE(StepUntil([&] { return VersionChecks() == press; }));
        ASSERT_TRUE(StepUntil([&] { return NetErrorShown(Launcher()); }));
        Step(200);
        // Still one request per press after 200 more frames: offline, a failed attempt is not
        // repeated by itself.
        EXPECT_EQ(VersionChecks(), press);
    }
    // Back online, the next press gets an answer and the start-up goes on.
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    // An empty object is a complete answer: with no "updateUrl" and no "enablePreview" the
    // start-up simply goes on.
    VersionReply("{}");
    Launcher()->RetryRequest->Click();
    EXPECT_TRUE(StepUntilStep("BootstrapSucc"));
    // Two presses answered with 503 and one that succeeded.
    EXPECT_EQ(VersionChecks(), 3);
}

TEST_F(StartUpTest, FailedRepliesRetryASecondApartAndEveryFourthWaitsForTheButton) {
    // Failures of every kind: server errors, a body that is no JSON, JSON that is no object.
    QueueVersionReply("boom", 500);
    QueueVersionReply("not json");
    QueueVersionReply("[1, 2]");
    QueueVersionReply("gone", 404);
    QueueVersionReply("\"text\"");
    QueueVersionReply("", 502);
    QueueVersionReply("null");
    // Answers once the seven queued replies are used up, so the 8th request is the first to
    // succeed.
    VersionReply(R"({"enablePreview": false})");
    Prepare();
    Launch();

    ASSERT_TRUE(StepUntil([&] { return NetErrorShown(Launcher()); }));
    // Gives a fourth automatic attempt time to show up; the count must stay at 3 until the button
    // is pressed.
    Step(240);
    ASSERT_EQ(VersionChecks(), 3);
    // The reason comes from the latest failure, here the third reply, "[1, 2]": valid JSON, but an
    // array.
    EXPECT_EQ(Launcher()->WaitReason(), "the version check failed: the answer is not a JSON object");
    ASSERT_EQ(CheckTimes().size(), 3u);
    // Accepts gaps from 0.75 to 1.25 seconds, which leaves room for frame and network timing.
    EXPECT_NEAR(CheckTimes()[1] - CheckTimes()[0], 1.0, 0.25);
    EXPECT_NEAR(CheckTimes()[2] - CheckTimes()[1], 1.0, 0.25);
    // The start-up is held at the version check, so no package step may have run yet.
    EXPECT_EQ(StepCount("ExtractPackage"), 0);

    Launcher()->RetryRequest->Click();  // the 4th, then 5 to 7 one second apart, then the panel
    EXPECT_EQ(Launcher()->WaitReason(), "");
    // The wait for the button comes before attempts 4 and 8. The first stretch therefore holds
    // three requests (1 to 3) and this one four (4 to 7).
    ASSERT_TRUE(StepUntil([&] { return VersionChecks() == 7; }));
    ASSERT_TRUE(StepUntil([&] { return NetErrorShown(Launcher()); }));
    Step(240);
    EXPECT_EQ(VersionChecks(), 7);
    Launcher()->RetryRequest->Click();  // the 8th succeeds
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    EXPECT_EQ(VersionChecks(), 8);
    // The seven failures split by kind. Four had a body that is no JSON object: "not json", "[1,
    // 2]", the quoted text and null. Three failed by status: 500, 404 and 502. Text that does not
    // parse is logged with the same message as JSON of the wrong type.
    EXPECT_EQ(log.CountContaining("CheckAppVersion: the answer is not a JSON object"), 4);
    EXPECT_EQ(log.CountContaining("CheckAppVersion failed:"), 3);
}

struct ForceCase {
    const char* name;
    const char* store;
    const char* reply;
    // When false the start-up must run through to "BootstrapSucc", and opened is not looked at.
    bool forced;
    const char* opened;  // the URL opened by the button, or null
};

// gtest finds this overload by argument-dependent lookup, so it has to stay in the same namespace
// as ForceCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceUpdateTest : public LauncherTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceUpdateTest, UpdateUrlShowsThePanelAndEndsTheStartUp) {
    const ForceCase& c = GetParam();
    VersionReply(c.reply);
    LaunchSetup setup;
    setup.appStore = c.store;
    Prepare(setup);
    Launch();
    if (!c.forced) {
        ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
        EXPECT_FALSE(Active(Launcher()->ForceUpdatePanel.Get()));
        return;
    }
    ASSERT_TRUE(StepUntil([&] { return ForceUpdateShown(Launcher()); }));
    // Long enough for a later step to appear if the start-up had only been delayed; the list below
    // must still end at the version check.
    Step(300);
    EXPECT_EQ(Steps(), (std::vector<std::string>{"StartLaunch", "SetupLocalization", "CheckAppVersion"}));
    // Showing the panel does not quit; only the button press further down does.
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // rfind with position 0 can match only at the start, so this is a starts-with test. What
    // follows the prefix depends on the case's updateUrl.
    EXPECT_EQ(Launcher()->WaitReason().rfind("the server demands a store update (updateUrl ", 0), 0u);

    Launcher()->ForceUpdateButton->Click();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // The button quits in either case. Only a usable address is opened first; for the others the
    // refusal is logged once and nothing is opened.
    if (c.opened) {
        EXPECT_EQ(engine::Application::OpenedURLs(), std::vector<std::string>{c.opened});
    } else {
        EXPECT_TRUE(engine::Application::OpenedURLs().empty());
        EXPECT_EQ(log.CountContaining("updateUrl is not an http or https address"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ForceUpdateTest,
    ::testing::Values(
        ForceCase{"Https", "TapTap", R"({"updateUrl": "https://store.test/app?id=1"})", true,
                  "https://store.test/app?id=1"},
        ForceCase{"HttpUpperCaseScheme", "TapTap", R"({"updateUrl": "HTTP://store.test/a"})", true,
                  "HTTP://store.test/a"},
        ForceCase{"Empty", "TapTap", R"({"updateUrl": ""})", true, nullptr},
        ForceCase{"Null", "TapTap", R"({"updateUrl": null})", true, nullptr},
        ForceCase{"NotText", "TapTap", R"({"updateUrl": 12})", true, nullptr},
        ForceCase{"OtherScheme", "TapTap", R"({"updateUrl": "market://details?id=1"})", true, nullptr},
        ForceCase{"NoHost", "TapTap", R"({"updateUrl": "https:///path"})", true, nullptr},
        ForceCase{"Wechat", "Wechat", R"({"updateUrl": "https://store.test/app"})", false, nullptr}),
    [](const ::testing::TestParamInfo<ForceCase>& info) { return std::string(info.param.name); });

struct PreviewCase {
    const char* name;
    const char* reply;
    // Whether the "Preview" folder is expected in place of the one named after the app version.
    bool preview;
};

void PrintTo(const PreviewCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviewTest : public LauncherTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewTest, EnablePreviewPicksTheUpdateFolder) {
    VersionReply(GetParam().reply);
    Prepare();
    Launch();
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    const bool preview = GetParam().preview;
    // The two counts together prove the choice: one hash request to the expected folder and none
    // to the other. The text logged by the entry script then shows that the content of that folder
    // was really installed.
    EXPECT_EQ(api.RequestCount("/content/Preview/TapTap/Packages.manifest.hash"), preview ? 1 : 0);
    EXPECT_EQ(api.RequestCount("/content/1.2.3/TapTap/Packages.manifest.hash"), preview ? 0 : 1);
    EXPECT_EQ(log.Count(std::string("entry text ") + (preview ? kPreviewText : kUpdatedText)), 1);
}

// Only the JSON boolean true selects the preview folder. The text "true", the number 1 and a
// missing member all fall back to the folder of the app version.
INSTANTIATE_TEST_SUITE_P(Replies, PreviewTest,
                         ::testing::Values(PreviewCase{"True", R"({"enablePreview": true})", true},
                                           PreviewCase{"False", R"({"enablePreview": false})", false},
                                           PreviewCase{"Missing", R"({"code": 0})", false},
                                           PreviewCase{"TextTrue", R"({"enablePreview": "true"})", false},
                                           PreviewCase{"One", R"({"enablePreview": 1})", false}),
                         [](const ::testing::TestParamInfo<PreviewCase>& info) {
                             // This becomes part of the test's name, so each case needs a unique
                             // name made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(StartUpTest, FailedUpdateStillStartsTheEntryScriptOnTheInstalledPackages) {
    LaunchSetup setup;
    setup.serveUpdate = false;  // every content request answers 404
    Prepare(setup);
    Launch();
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    EXPECT_EQ(Steps(), kFullStart);
    // The shipped text proves that the failed update left the installed packages usable.
    EXPECT_EQ(log.Count(std::string("entry text ") + kShippedText), 1);
}

TEST_F(StartUpTest, PackageModeOffSkipsThePackageStepsAndReadsLooseScripts) {
    LaunchSetup setup;
    setup.packageMode = false;
    Prepare(setup);
    LooseScripts(EntryScript("Vorlin.Log.Info('loose entry')"));
    Launch();
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    // The full list without "ExtractPackage", "UpdatePackage" and "UpdatePackageSucc". The version
    // check still runs.
    EXPECT_EQ(Steps(), (std::vector<std::string>{"StartLaunch", "SetupLocalization", "CheckAppVersion",
                                                 "ReloadLocalization", "CreateLuaLoader", "Bootstrap",
                                                 "BootstrapSucc"}));
    EXPECT_EQ(log.Count("loose entry"), 1);
    // The packages are read in place: nothing copied into the persistent folder, the locale included.
    EXPECT_FALSE(fs::exists(persistent.Path() / "Packages"));
    EXPECT_EQ(log.Count(std::string("entry text ") + kShippedText), 1);
    EXPECT_EQ(Vorlin::Locale::Localization::LoadedCode(), std::optional<std::string>("zh-hans"));
}

TEST_F(StartUpTest, MissingLocaleFallsBackToChineseOfTheSystemLanguage) {
    LaunchSetup setup;
    // No update is served, so the locales stay exactly those packed below.
    setup.serveUpdate = false;
    Prepare(setup);
    // Ship a set without "zh-hans" but with "zh-CN".
    for (const char* f : {"Packages", "Packages.manifest", "Packages.manifest.hash"})
        fs::remove_all(readOnly.Path() / f);
    Vorlin::Package::PackageConfigBuilder::RefreshHashSalt();
    // Starts from the normal shipped files, so the entry script stays and only the locale differs.
    Files files = ShippedFiles(setup);
    files.erase("Locales/zh-hans.json");
    files["Locales/zh-CN.json"] = R"({"Version": "cn {0} {1}"})";
    Pack(readOnly.Path(), files, "1.2.3.1");
    ResetStatics();
    Launch();
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    // The code that was really loaded is stored, not the "zh-hans" that was missing.
    EXPECT_EQ(engine::Preferences::GetString("LocaleCode"), "zh-CN");
    // Get returns the text with its placeholders unfilled; the launch screen's labels supply the
    // arguments.
    EXPECT_EQ(Vorlin::Locale::Localization::Get("Version"), std::optional<std::string>("cn {0} {1}"));
}

TEST_F(StartUpTest, BootstrapFailureShowsRepairWhichDeletesThePackagesAndRestarts) {
    ASSERT_NO_FATAL_FAILURE(LaunchToAFailedBootstrap());
    EXPECT_EQ(StepCount("BootstrapSucc"), 0);
    EXPECT_EQ(log.CountContaining("no such level"), 1);
    Vorlin::GameLauncher* launcher = Launcher();
    EXPECT_TRUE(Active(launcher->FixDataTips.Get()));
    EXPECT_TRUE(Active(Child(launcher, "FixData")));
    EXPECT_NE(launcher->WaitReason().find("the entry script failed to start: "), std::string::npos);
    EXPECT_NE(launcher->WaitReason().find("no such level"), std::string::npos);
    Step(100);
    EXPECT_EQ(Steps().back(), "BootstrapFail");  // nothing follows until the player acts

    const fs::path root = persistent.Path();
    // Adds the entries that the repair must remove besides the extracted packages.
    fs::create_directories(root / "LocalData");
    // The unnamed stream closes at the end of the statement, so the file is written out before the
    // repair runs.
    std::ofstream(root / "LocalData" / "appData.bin") << "return {}";
    std::ofstream(root / "Packages.lock") << "";
    // Guards the check after the click: the manifest's absence proves a deletion only if it was
    // there before.
    ASSERT_TRUE(fs::exists(root / "Packages.manifest"));
    // The deletion happens inside the click: the checks below run without stepping a frame. The
    // restart is only pending at that point.
    launcher->FixData->Click();
    for (const char* gone : {"Packages.lock", "Packages.manifest", "Packages", "LocalData"})
        EXPECT_FALSE(fs::exists(root / gone)) << gone;
    EXPECT_EQ(Steps().back(), "FixData");
    EXPECT_FALSE(Active(Child(launcher, "FixData")));
    EXPECT_TRUE(Vorlin::GameApp::Instance()->Restarting());

    // The next start-up extracts every package again.
    ASSERT_TRUE(StepUntilStep("BootstrapFail", 2));
    EXPECT_EQ(StepCount("GameAppRestart"), 1);
    // Once for the first start and once after the repair, which shows that deleting the manifest
    // is enough to have the packages extracted again.
    EXPECT_EQ(log.Count("Extract Packages.manifest"), 2);
    EXPECT_TRUE(fs::exists(root / "Packages.manifest"));
    EXPECT_FALSE(fs::exists(root / "Packages.lock"));
}

TEST_F(StartUpTest, RepairClearsTheStoreWhateverKindEachEntryHas) {
    ASSERT_NO_FATAL_FAILURE(LaunchToAFailedBootstrap());
    const fs::path root = persistent.Path();
    // The file has to go first, since create_directories cannot make a folder where a file stands.
    // The inner folder leaves the new one non-empty, so a plain remove would fail on it.
    fs::remove_all(root / "Packages.manifest");
    fs::create_directories(root / "Packages.manifest" / "inner");
    fs::create_directories(root / "Packages.lock");
    std::ofstream(root / "LocalData") << "a file where the folder belongs";
    Launcher()->FixData->Click();
    // symlink_status does not follow links, so even a dangling link left behind would count as
    // still there.
    for (const char* gone : {"Packages.lock", "Packages.manifest", "Packages", "LocalData"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(root / gone))) << gone;
    EXPECT_EQ(log.CountContaining("FixData: cannot delete"), 0);
}

TEST_F(StartUpTest, ErrorInQuitDuringARestartIsLoggedAndTheServicesAreStillReset) {
    LaunchSetup setup;
    // Start puts three services into a state that a reset must undo: a listener, a dispatch
    // function and the Ready flag. The second argument makes Quit raise during the restart.
    setup.entryScript = EntryScript(R"(
        Vorlin.UpdateManager.Instance.OnUpdate:Add(function() end)
        Vorlin.NetworkManager.Instance.LuaDispatch = function() end
        Vorlin.LuaManager.Instance.Ready = true)",
                                    "error('quit went wrong')");
    Prepare(setup);
    Launch();
    ASSERT_TRUE(StepUntilStep("BootstrapSucc"));
    // These three checks make sure Start really changed the services; otherwise the reset checks
    // below would pass without a reset.
    ASSERT_FALSE(Vorlin::UpdateManager::Instance()->OnUpdate.Empty());
    ASSERT_FALSE(Vorlin::NetworkManager::Instance()->LuaDispatch.IsNil());
    ASSERT_TRUE(Vorlin::LuaManager::Instance()->Ready);
    // Marks the current Lua environment, so that the end of the test can tell a new one from the
    // old one reused.
    Vorlin::LuaManager::Instance()->LuaEnv()->SetGlobal("probe", 1);

    Vorlin::GameApp::Instance()->Restart();
    // The reset is checked at this step because the next start runs the script's Start again,
    // which sets all three once more.
    ASSERT_TRUE(StepUntilStep("GameAppRestart"));
    EXPECT_EQ(log.CountContaining("quit went wrong"), 1);
    EXPECT_TRUE(Vorlin::UpdateManager::Instance()->OnUpdate.Empty());
    EXPECT_TRUE(Vorlin::NetworkManager::Instance()->LuaDispatch.IsNil());
    EXPECT_FALSE(Vorlin::LuaManager::Instance()->Ready);
    ASSERT_TRUE(StepUntilStep("BootstrapSucc", 2));
    // A fresh environment: the old script's globals are gone.
    EXPECT_TRUE(Vorlin::LuaManager::Instance()->LuaEnv()->Global("probe").IsNil());
}
