// A cold start-up of the demo (fresh persistent folder, first start of the process) from loading the UI
// scene to the launch step "BootstrapSucc", against the local dev server, at fixed frames of 1/60 s stepped
// as fast as they run: analytics probes, log file, version check, extraction of the shipped packages, the
// update that downloads one changed package, the script loader and the entry script's Start. Reported in
// wall time and in frames. The reference, measured in the same run, is the bare floor of extraction: a
// file-system copy of the same shipped packages and manifest.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DevServer.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/net/NetworkSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/script/TypeRegistry.h"
#include "framework/assets/AssetLoader.h"
#include "framework/core/GameApp.h"
#include "framework/locale/Localization.h"
#include "framework/log/Log.h"
#include "framework/log/Logger.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/GameLauncher.h"
#include "framework/package/LauncherTypes.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageNotify.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxFrames = 200000;

// The build's read-only data folder and the dev server's content, found beside this program's build folder
// (or named by VORLIN_DATA_DIR and VORLIN_DEVSERVER_CONTENT).
fs::path BuildFolder() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path();
}
fs::path DataDir() {
    if (const char* d = std::getenv("VORLIN_DATA_DIR")) return d;
    return BuildFolder() / "app" / "vorlin" / "data";
}
fs::path ContentDir() {
    if (const char* d = std::getenv("VORLIN_DEVSERVER_CONTENT")) return d;
    return BuildFolder() / "app" / "vorlin-devserver" / "content";
}

// Watches the log for the launch step.
struct StepWatch : Vorlin::Logger {
    bool bootstrapped = false;
    bool failed = false;
    void WriteLog(Vorlin::LogLevel, std::string_view message) override {
        if (message.ends_with(" BootstrapSucc")) bootstrapped = true;
        if (message.ends_with(" BootstrapFail")) failed = true;
    }
};

struct Bench {
    vtest::TempDir tmp;
    fs::path scratch = tmp.Path();
    fs::path settings;
    std::unique_ptr<devserver::DevServer> server;
    engine::script::TypeRegistry registry;
    std::shared_ptr<StepWatch> watch = std::make_shared<StepWatch>();
    std::string skip;

    Bench() {
        if (!fs::exists(DataDir() / "Packages.manifest") || !fs::exists(ContentDir())) {
            skip = "the demo content is not built: " + DataDir().string();
            return;
        }
        devserver::DevServerOptions options;
        options.baseSettings = DataDir() / Vorlin::Package::BuildSettings::kFileName;
        options.contentRoot = ContentDir();
        // One collector: the dev server slows the first of several on purpose, which would be measured.
        options.analyticsCollectors = 1;
        options.verbose = false;
        server = std::make_unique<devserver::DevServer>(options);
        settings = scratch / "settings.json";
        server->WriteClientSettings(settings);
        engine::Application::SetReadOnlyDataPath(DataDir());
        Vorlin::Package::BuildSettings::SetPath(settings.string());
        // The console would print every line of every start-up.
        engine::Debug::SetHandler([](engine::LogType, std::string_view) {});
        Vorlin::Log::AddLogger(watch);
        Vorlin::Package::RegisterStartupTypes(registry);
    }
    ~Bench() {
        engine::Debug::SetHandler(nullptr);
        server.reset();
    }

    static void ForgetProcessState() {
        Vorlin::GameLauncher::ResetForTests();
        Vorlin::Package::PackageNotify::ResetForTests();
        Vorlin::Locale::Localization::ResetForTests();
        Vorlin::AssetLoader::ResetForTests();
        Vorlin::Package::PackageLoader::ResetForTests();
        Vorlin::Package::PackageConfigBuilder::ResetForTests();
        Vorlin::Package::PackageConfig::ResetForTests();
    }

    // One cold start in a fresh persistent folder; the frames it took, or -1.
    int StartOnce(int run) {
        const fs::path persistent = scratch / ("run-" + std::to_string(run));
        fs::create_directories(persistent);
        engine::Application::SetPersistentDataPath(persistent);
        engine::Preferences::Reload();
        ForgetProcessState();
        watch->bootstrapped = watch->failed = false;

        int frames = -1;
        {
            engine::Player player;
            if (!player.FindSystem<engine::NetworkSystem>())
                player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
            registry.InstallComponentFactory();
            engine::AssetCatalogue catalogue(std::make_shared<engine::FolderContentSource>(DataDir()));
            catalogue.LoadSceneAsync(Vorlin::GameApp::kMainSceneKey, engine::LoadSceneMode::Single);
            for (int f = 1; f <= kMaxFrames; ++f) {
                player.Step(1.f / 60);
                if (watch->bootstrapped) {
                    frames = f;
                    break;
                }
                if (watch->failed) break;
            }
        }
        std::error_code ec;
        fs::remove_all(persistent, ec);
        return frames;
    }
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void BM_ColdStartUpToBootstrapSucc(benchmark::State& state) {
    Bench& b = Shared();
    if (!b.skip.empty()) {
        state.SkipWithError(b.skip.c_str());
        return;
    }
    int run = 0;
    double frames = 0;
    for (auto _ : state) {
        const int f = b.StartOnce(run++);
        if (f < 0) {
            state.SkipWithError("the start-up did not reach BootstrapSucc");
            return;
        }
        frames += f;
    }
    state.counters["frames"] = benchmark::Counter(frames / static_cast<double>(run));
}
BENCHMARK(BM_ColdStartUpToBootstrapSucc)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The floor: copying the shipped packages and manifest into a fresh folder, nothing else.
void BM_ReferenceCopyShippedPackages(benchmark::State& state) {
    Bench& b = Shared();
    if (!b.skip.empty()) {
        state.SkipWithError(b.skip.c_str());
        return;
    }
    const fs::path target = b.scratch / "copy";
    for (auto _ : state) {
        fs::create_directories(target);
        fs::copy(DataDir() / "Packages", target / "Packages", fs::copy_options::recursive);
        fs::copy_file(DataDir() / "Packages.manifest", target / "Packages.manifest");
        fs::remove_all(target);
    }
}
BENCHMARK(BM_ReferenceCopyShippedPackages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
