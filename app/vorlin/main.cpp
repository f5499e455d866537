// vorlin: the headless client runner. `vorlin run` loads the UI scene and steps the client until the
// application quits (or a limit is reached).
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Cli.h"
#include "ConsoleView.h"
#include "battle/BattleTypes.h"
#include "brick/BrickTypes.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/NetworkPoll.h"
#include "engine/net/NetworkSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/core/GameApp.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/GameLauncher.h"
#include "framework/package/LauncherTypes.h"
#include "framework/package/PackageNotify.h"
#include "sdk/BaseAdCenter.h"
#include "sdk/BaseGameCenter.h"
#include "sdk/MainThreadQueue.h"
#include "sdk/SdkTypes.h"
#include "ui/WidgetTypes.h"
#include "world/WorldTypes.h"

namespace {

namespace fs = std::filesystem;
using vorlin::cli::kFailure;

constexpr const char* kUsage =
    "usage: vorlin run [--data DIR] [--persistent DIR] [--settings FILE] [--frames N | --seconds S]\n"
    "                  [--realtime] [--seed N]\n"
    "       vorlin --help | --version\n"
    "\n"
    "Loads the UI scene and steps the client until the application quits.\n"
    "  --data DIR        read-only data folder: scenes, shipped packages, BuildSettings.json\n"
    "                    (default: the folder 'data' beside the program)\n"
    "  --persistent DIR  persistent data folder: log files, extracted packages, preferences\n"
    "                    (default: $XDG_DATA_HOME/vorlin, else ~/.local/share/vorlin); one client at a time\n"
    "  --settings FILE   build-settings file to use instead of the one in the data folder\n"
    "  --frames N        stop after N frames, --seconds S after S seconds of game time; either also\n"
    "                    stops the run once as much wall-clock time has passed (N frames: N/60 s)\n"
    "  --realtime        frames as long as they really take, paced to the target frame rate\n"
    "                    (default: fixed frames of 1/60 s, as fast as they run, but never faster than\n"
    "                    the wall clock while a network request or connection is outstanding)\n"
    "  --seed N          seed of the shared random generator\n"
    "Nobody presses the launch screen's buttons here: when the start-up stops at a panel that waits for one\n"
    "(retry, forced update, repair), the runner prints the panel's text and the reason and exits.\n"
    "Exit status: 0 when the application quit, 1 when the client could not start or stopped at a panel,\n"
    "2 for bad arguments, 3 when a limit stopped it, 130 when interrupted (SIGINT, SIGTERM).\n";

const vorlin::cli::Program kProgram("vorlin", kUsage);

constexpr float kFixedDelta = 1.f / 60.f;
constexpr auto kFixedFrame = std::chrono::duration<double>(kFixedDelta);
constexpr int kDefaultFrameRate = 60;
constexpr int kLimitStatus = 3;
constexpr int kInterruptedStatus = 130;
// Frames between two searches for the launcher while there is none.
constexpr int kLauncherSearchFrames = 30;
// Held by the running client; a second client on the same folder would race the first on the package
// store's replacement.
constexpr const char* kLockFile = "vorlin.lock";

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

std::string Texts(const engine::GameObject* root) {
    std::string out;
    if (!root) return out;
    std::vector<engine::Text*> texts;
    root->GetComponentsInChildren(texts);
    for (const engine::Text* t : texts) {
        if (t->text().empty()) continue;
        out += (out.empty() ? "" : " / ") + t->text();
    }
    return out;
}

bool Shown(const engine::GameObject* panel) {
    return panel && panel->activeInHierarchy();
}

// Headless, nobody presses the launch screen's buttons: a panel that waits for one ends the run.
class LaunchScreenWatch {
public:
    /// What to say when a panel waits for a press (then the run stops), else nothing.
    std::optional<std::pair<std::string, std::string>> Check() {
        if (m_launcher.IsNull()) {
            if (++m_framesSinceSearch < kLauncherSearchFrames) return std::nullopt;
            m_framesSinceSearch = 0;
            m_launcher = engine::GameObject::FindObjectOfType<Vorlin::GameLauncher>();
            if (m_launcher.IsNull()) return std::nullopt;
        }
        const Vorlin::GameLauncher* l = m_launcher.Get();
        const engine::GameObject* fixButton = l->FixData.IsNull() ? nullptr : l->FixData->gameObject();
        const char* button = nullptr;
        std::string texts;
        if (Shown(l->NetErrorPanel.Get())) {
            button = "retry";
            texts = Texts(l->NetErrorPanel.Get());
        } else if (Shown(l->ForceUpdatePanel.Get())) {
            button = "update";
            texts = Texts(l->ForceUpdatePanel.Get());
        } else if (Shown(l->FixDataTips.Get()) || Shown(fixButton)) {
            button = "repair";
            texts = Texts(l->FixDataTips.Get());
            const std::string label = Texts(fixButton);
            if (!label.empty()) texts += (texts.empty() ? "" : " / ") + label;
        }
        if (!button) return std::nullopt;
        // The first line only: a script error goes on with the loader's whole search, already in the log.
        std::string reason = l->WaitReason().substr(0, l->WaitReason().find('\n'));
        while (!reason.empty() && (reason.back() == ':' || reason.back() == ' '))
            reason.pop_back();
        if (reason.empty()) reason = "(no reason given)";
        return std::pair{"the launch screen shows \"" + texts + "\" and waits for its " + button +
                             " button, which nobody can press here",
                         "why: " + reason};
    }

private:
    engine::Ref<Vorlin::GameLauncher> m_launcher;
    int m_framesSinceSearch = kLauncherSearchFrames - 1;
};

// Empty on success, else the reason.
std::string ParseArguments(int argc, char** argv, Options& o) {
    using vorlin::cli::ParseInteger;
    using vorlin::cli::ParseNumber;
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
            return "unknown option " + std::string(a);
        }
    }
    if (o.frames && o.seconds) return "--frames and --seconds exclude each other";
    return {};
}

// Makes the persistent folder and proves it can be written, so that an unusable folder is one line here
// rather than a start-up that fails at every file it touches. Empty on success, else the reason.
std::string PreparePersistent(const fs::path& folder) {
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec))
        return "the persistent folder " + folder.string() + " is not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "cannot make the persistent folder " + folder.string() + ": " + ec.message();
    const fs::path probe = folder / (".write-test." + std::to_string(::getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return "the persistent folder " + folder.string() + " cannot be written: " + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

// Takes the folder's lock for the life of the process (the kernel lets go when it ends, however it
// ends). Empty on success, else the reason.
std::string LockPersistent(const fs::path& folder) {
    const fs::path path = folder / kLockFile;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot open " + path.string() + ": " + std::strerror(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        char holder[32] = {};
        const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        if (err != EWOULDBLOCK) return "cannot lock " + path.string() + ": " + std::strerror(err);
        std::string who = n > 0 ? std::string(holder, static_cast<std::size_t>(n)) : "";
        while (!who.empty() && (who.back() == '\n' || who.back() == ' '))
            who.pop_back();
        return "the persistent folder " + folder.string() + " is in use by another client" +
               (who.empty() ? "" : " (process " + who + ")") +
               "; wait for it to end or give another --persistent";
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the number; only the message of a second client is poorer.
    }
    return {};  // the descriptor stays open until the process ends
}

}  // namespace

int main(int argc, char** argv) {
    if (kProgram.Answer(argc, argv)) return 0;
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command != "run")
        return kProgram.UsageError(command.empty() ? "no command given"
                                                   : "unknown command " + std::string(command));
    Options options;
    options.data = fs::absolute(argv[0]).parent_path() / "data";
    if (std::string why = ParseArguments(argc, argv, options); !why.empty()) return kProgram.UsageError(why);

    std::error_code ec;
    if (!fs::is_directory(options.data, ec)) return kProgram.Fail("no data folder " + options.data.string());
    if (options.settings && !fs::is_regular_file(*options.settings, ec))
        return kProgram.Fail("no settings file " + options.settings->string());
    engine::Application::SetReadOnlyDataPath(fs::absolute(options.data));
    if (options.settings) Vorlin::Package::BuildSettings::SetPath(fs::absolute(*options.settings).string());
    // Settings that cannot be used are refused here, in one line naming the problem; the client alone would
    // log it and run on with empty addresses. A build without a settings file is the client's to handle.
    const std::string settingsPath = Vorlin::Package::BuildSettings::Path();
    if (fs::exists(settingsPath, ec)) {
        std::string error;
        if (!Vorlin::Package::BuildSettings::Load(settingsPath, &error).Loaded()) return kProgram.Fail(error);
    }
    const fs::path persistent = options.persistent ? fs::absolute(*options.persistent)
                                                   : fs::path(engine::Application::PersistentDataPath());
    if (std::string why = PreparePersistent(persistent); !why.empty()) return kProgram.Fail(why);
    if (std::string why = LockPersistent(persistent); !why.empty()) return kProgram.Fail(why);
    engine::Application::SetPersistentDataPath(persistent);

    vorlin::ConsoleView console(vorlin::ConsoleView::StderrIsTerminal());
    console.Install();

    // The registry outlives the player: destroying its objects runs script finalisers that look their
    // types up.
    engine::script::TypeRegistry registry;
    Vorlin::Package::RegisterStartupTypes(registry);
    Battle::RegisterBattleTypes(registry);
    widgets::RegisterWidgetTypes(registry);
    world::RegisterWorldTypes(registry);
    BattleBrick::RegisterBrickTypes(registry);
    Sdk::RegisterSdkTypes(registry);
    registry.InstallComponentFactory();

    engine::Player player;
    using Clock = std::chrono::steady_clock;
    const auto wallStart = Clock::now();
    if (options.realtime)
        player.SetRealClock(
            [wallStart] { return std::chrono::duration<double>(Clock::now() - wallStart).count(); });
    if (!player.FindSystem<engine::NetworkSystem>())
        player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
    if (options.seed) engine::Random::InitState(static_cast<int>(*options.seed));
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

    // A limit bounds the wall-clock time too: game time may stand still (a time scale of 0) or a frame may
    // wait on the network.
    std::optional<Clock::time_point> wallLimit;
    if (options.seconds || options.frames) {
        const double seconds =
            options.seconds ? *options.seconds : static_cast<double>(*options.frames) * kFixedDelta;
        wallLimit =
            wallStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }

    long long frames = 0;
    auto quitting = [&player] { return player.IsQuitRequested() || engine::Application::IsQuitRequested(); };
    auto last = Clock::now();
    std::string stopReason;
    int stopStatus = kLimitStatus;
    LaunchScreenWatch watch;
    std::signal(SIGINT, &OnInterrupt);
    std::signal(SIGTERM, &OnInterrupt);
    while (!quitting()) {
        if (g_interrupted) {
            stopReason = "interrupted";
            stopStatus = kInterruptedStatus;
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
        if (wallLimit && Clock::now() >= *wallLimit) {
            char text[160];
            std::snprintf(
                text, sizeof text,
                "stopped after %.2f s of wall-clock time (%lld frames) without the application quitting",
                std::chrono::duration<double>(Clock::now() - wallStart).count(), frames);
            stopReason = text;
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
            // While something may still arrive, a fixed frame lasts at least its length of wall-clock time:
            // racing ahead, the start-up would spend its game-time waits and the run its limit before a
            // reply can come.
            if (engine::NetworkBusy())
                std::this_thread::sleep_until(last +
                                              std::chrono::duration_cast<Clock::duration>(kFixedFrame));
            last = Clock::now();
            player.Step(kFixedDelta);
        }
        ++frames;
        if (auto panel = watch.Check()) {
            kProgram.Note(panel->first);
            kProgram.Note(panel->second);
            stopReason = "stopped at the launch screen";
            stopStatus = kFailure;
            break;
        }
        if (scene && scene->IsDone()) {
            if (scene->Status() == engine::AsyncOperationStatus::Failed) {
                return kProgram.Fail("cannot load " + std::string(Vorlin::GameApp::kMainSceneKey) + ": " +
                                     scene->Error());
            }
            scene.reset();
        }
    }
    // A stop ends the run like a quit of the application, so the quit handlers and the entry script's
    // Quit still run and the preferences are saved.
    if (!player.IsQuitRequested()) player.RequestQuit();
    engine::Preferences::Save();
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - wallStart).count();
    std::fprintf(stderr, "vorlin: %lld frames, %.2f s of game time, %.0f ms; persistent folder %s\n", frames,
                 engine::Time::time(), wallMs, engine::Application::PersistentDataPath().c_str());
    if (!stopReason.empty()) {
        kProgram.Note(stopReason);
        return stopStatus;
    }
    const int code = engine::Application::QuitExitCode();
    if (code != 0) {
        kProgram.Note("the application quit with status " + std::to_string(code));
        return code;
    }
    return 0;
}
