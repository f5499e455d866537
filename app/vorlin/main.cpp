// vorlin: the headless client runner. `vorlin run` loads the UI scene and steps the client until the
// application quits (or a limit is reached).
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ConsoleView.h"
#include "brick/BrickTypes.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/script/TypeRegistry.h"
#include "framework/core/GameApp.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/GameLauncher.h"
#include "framework/package/LauncherTypes.h"
#include "framework/package/PackageNotify.h"
#include "sdk/BaseAdCenter.h"
#include "sdk/BaseGameCenter.h"
#include "sdk/MainThreadQueue.h"
#include "sdk/SdkTypes.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: vorlin run [--data DIR] [--persistent DIR] [--settings FILE] [--frames N | --seconds S]\n"
    "                  [--realtime] [--seed N]\n"
    "\n"
    "Loads the UI scene and steps the client until the application quits.\n"
    "  --data DIR        read-only data folder: scenes, shipped packages, BuildSettings.json\n"
    "                    (default: the folder 'data' beside the program)\n"
    "  --persistent DIR  persistent data folder: log files, extracted packages, preferences\n"
    "                    (default: $XDG_DATA_HOME/vorlin, else ~/.local/share/vorlin)\n"
    "  --settings FILE   build-settings file to use instead of the one in the data folder\n"
    "  --frames N        stop after N frames, --seconds S after S seconds of game time\n"
    "                    (stopping at a limit is not a normal quit: exit status 3)\n"
    "  --realtime        frames as long as they really take, paced to the target frame rate\n"
    "                    (default: fixed frames of 1/60 s, as fast as they run)\n"
    "  --seed N          seed of the shared random generator\n"
    "Exit status: 0 when the application quit, 2 for bad arguments, 1 when the client could not start,\n"
    "3 when a limit stopped it, 130 when interrupted (SIGINT, SIGTERM).\n";

constexpr float kFixedDelta = 1.f / 60.f;
constexpr int kDefaultFrameRate = 60;

struct Options {
    fs::path data;
    std::optional<fs::path> persistent;
    std::optional<fs::path> settings;
    std::optional<long long> frames;
    std::optional<double> seconds;
    bool realtime = false;
    std::optional<long long> seed;
};

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int) {
    g_interrupted = true;
}

// Headless, nobody presses the launch screen's buttons: say once when it waits for one.
class LaunchScreenWatch {
public:
    void Check() {
        const Vorlin::GameLauncher* launcher = engine::GameObject::FindObjectOfType<Vorlin::GameLauncher>();
        if (!launcher) return;
        Note(launcher->NetErrorPanel.Get(), m_netError,
             "the version check failed; the launch screen waits for its retry button");
        Note(launcher->ForceUpdatePanel.Get(), m_forceUpdate,
             "the server demands a store update; the launch screen waits for its update button");
        Note(launcher->FixDataTips.Get(), m_fixData,
             "the entry script failed to start; the launch screen waits for its repair button");
    }

private:
    static void Note(const engine::GameObject* panel, bool& shown, const char* what) {
        const bool now = panel && panel->activeInHierarchy();
        if (now && !shown)
            std::fprintf(stderr, "vorlin: %s (headless: stop with Ctrl-C, or give --frames or --seconds)\n",
                         what);
        shown = now;
    }
    bool m_netError = false, m_forceUpdate = false, m_fixData = false;
};

// One line on standard error and the exit status.
int Fail(int status, const std::string& reason) {
    std::fprintf(stderr, "vorlin: %s\n", reason.c_str());
    return status;
}

bool ParseInteger(std::string_view text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const std::string s(text);
    out = std::strtoll(s.c_str(), &end, 10);
    return end && *end == '\0';
}

bool ParseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const std::string s(text);
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// Empty on success, else the reason.
std::string ParseArguments(int argc, char** argv, Options& o) {
    for (int i = 2; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--data") {
            if (!value(v)) return "--data needs a folder";
            o.data = v;
        } else if (a == "--persistent") {
            if (!value(v)) return "--persistent needs a folder";
            o.persistent = fs::path(v);
        } else if (a == "--settings") {
            if (!value(v)) return "--settings needs a file";
            o.settings = fs::path(v);
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v) || !ParseInteger(v, n) || n <= 0) return "--frames needs a whole number above 0";
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !ParseNumber(v, s) || s <= 0) return "--seconds needs a number above 0";
            o.seconds = s;
        } else if (a == "--realtime") {
            o.realtime = true;
        } else if (a == "--seed") {
            long long n = 0;
            if (!value(v) || !ParseInteger(v, n)) return "--seed needs a whole number";
            o.seed = n;
        } else {
            return "unknown option " + std::string(a) + " (see vorlin --help)";
        }
    }
    if (o.frames && o.seconds) return "--frames and --seconds exclude each other";
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command != "run") {
        std::fputs(kUsage, stderr);
        return Fail(2, command.empty() ? "no command given" : "unknown command " + std::string(command));
    }
    Options options;
    options.data = fs::absolute(argv[0]).parent_path() / "data";
    if (std::string why = ParseArguments(argc, argv, options); !why.empty()) return Fail(2, why);

    std::error_code ec;
    if (!fs::is_directory(options.data, ec)) return Fail(1, "no data folder " + options.data.string());
    if (options.settings && !fs::is_regular_file(*options.settings, ec))
        return Fail(1, "no settings file " + options.settings->string());
    engine::Application::SetReadOnlyDataPath(fs::absolute(options.data));
    if (options.persistent) {
        fs::create_directories(*options.persistent, ec);
        if (!fs::is_directory(*options.persistent, ec))
            return Fail(1, "cannot make the persistent folder " + options.persistent->string());
        engine::Application::SetPersistentDataPath(fs::absolute(*options.persistent));
    }
    if (options.settings) Vorlin::Package::BuildSettings::SetPath(fs::absolute(*options.settings).string());

    vorlin::ConsoleView console(vorlin::ConsoleView::StderrIsTerminal());
    console.Install();

    engine::Player player;
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    if (options.realtime)
        player.SetRealClock(
            [wallStart] { return std::chrono::duration<double>(Clock::now() - wallStart).count(); });
    if (!player.FindSystem<engine::NetworkSystem>())
        player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
    if (options.seed) engine::Random::InitState(static_cast<int>(*options.seed));

    engine::script::TypeRegistry registry;
    Vorlin::Package::RegisterStartupTypes(registry);
    BattleBrick::RegisterBrickTypes(registry);
    Sdk::RegisterSdkTypes(registry);
    registry.InstallComponentFactory();
    // Made here, on the main thread: SDK callbacks from other threads only ever find it.
    Sdk::MainThreadQueue::Instance();
    // Chosen once, here: no channel SDK is installed on a desktop, so these are the desktop facades.
    Sdk::BaseGameCenter::Instance();
    Sdk::BaseAdCenter::Instance();
    engine::AssetCatalogue catalogue(
        std::make_shared<engine::FolderContentSource>(fs::absolute(options.data)));

    using Vorlin::Package::PackageNotify;
    PackageNotify::OnProgressChanged().Add([&console](float p) { console.Progress(p); });
    PackageNotify::OnTipsChanged().Add([&console](std::string t, bool e) { console.Tips(t, e); });

    auto scene = catalogue.LoadSceneAsync(Vorlin::GameApp::kMainSceneKey, engine::LoadSceneMode::Single,
                                          Vorlin::GameApp::kScenePriority);

    long long frames = 0;
    auto quitting = [&player] { return player.IsQuitRequested() || engine::Application::IsQuitRequested(); };
    auto last = Clock::now();
    std::string stopReason;
    int stopStatus = 3;
    LaunchScreenWatch watch;
    std::signal(SIGINT, &OnInterrupt);
    std::signal(SIGTERM, &OnInterrupt);
    while (!quitting()) {
        if (g_interrupted) {
            stopReason = "interrupted";
            stopStatus = 130;
            break;
        }
        if (options.frames && frames >= *options.frames) {
            stopReason =
                "stopped after " + std::to_string(frames) + " frames without the application quitting";
            break;
        }
        if (options.seconds && engine::Time::time() >= *options.seconds) {
            stopReason = "stopped after " + std::to_string(*options.seconds) +
                         " s of game time without the application quitting";
            break;
        }
        if (options.realtime) {
            // Each frame is as long as it really took, paced to the target frame rate (the platform's
            // default of 60 until the client sets one).
            const int target = engine::Time::targetFrameRate();
            const int fps = target > 0 ? target : kDefaultFrameRate;
            std::this_thread::sleep_until(last + std::chrono::duration<double>(1.0 / fps));
            const auto now = Clock::now();
            player.Step(std::chrono::duration<float>(now - last).count());
            last = now;
        } else {
            player.Step(kFixedDelta);
        }
        ++frames;
        if (frames % 30 == 0) watch.Check();
        if (scene && scene->IsDone()) {
            if (scene->Status() == engine::AsyncOperationStatus::Failed) {
                return Fail(
                    1, "cannot load " + std::string(Vorlin::GameApp::kMainSceneKey) + ": " + scene->Error());
            }
            scene.reset();
        }
    }
    // A limit ends the run like a quit of the application, so the quit handlers and the entry script's
    // Quit still run and the preferences are saved.
    if (!player.IsQuitRequested()) player.RequestQuit();
    engine::Preferences::Save();
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
    std::fprintf(stderr, "vorlin: %lld frames, %.2f s of game time, %.0f ms; persistent folder %s\n", frames,
                 engine::Time::time(), wallMs, engine::Application::PersistentDataPath().c_str());
    if (!stopReason.empty()) return Fail(stopStatus, stopReason);
    const int code = engine::Application::QuitExitCode();
    if (code != 0) return Fail(code, "the application quit with status " + std::to_string(code));
    return 0;
}
