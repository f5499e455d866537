// The whole demo battle, headless at fixed steps: level 1's three waves from the demo tables and templates,
// with the hero, the healing tower and the barrack beside the main tower as the demo fields them, played by
// the whole-battle script (tests/battle/integration/battle_run.lua) until the win or the loss test ends it.
// The figure is simulated seconds per wall-clock second ("x_realtime"); the reference in the same run is the
// same number of frames of the same field with nothing spawned (BM_DemoBattleEmptyField): what the player,
// the physics and the script tick cost a frame without the battle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/assets/AssetLoader.h"
#include "framework/assets/AssetTypes.h"
#include "framework/locale/LocaleTypes.h"
#include "framework/mvvm/MvvmTypes.h"
#include "support/BenchSupport.h"

namespace {

namespace fs = std::filesystem;

constexpr float kDt = 1.f / 30;
constexpr int kMaxFrames = 30 * 600;

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One battle from nothing: the registry outlives the player, whose objects' finalisers look types up.
struct DemoBattle {
    engine::script::TypeRegistry reg;
    engine::Player player;
    std::unique_ptr<engine::AssetCatalogue> catalogue;
    std::unique_ptr<engine::script::ScriptState> lua;
    bool ok = false;

    explicit DemoBattle(int lastWave) {
        const fs::path root = VORLIN_SOURCE_ROOT;
        if (!bench::UseTableSources(root / "content/tables")) {
            std::fprintf(stderr, "battle_demo: the demo tables do not read\n");
            return;
        }
        bench::RegisterBattle(reg);
        Vorlin::RegisterAssetLoaderTypes(reg);
        Vorlin::Locale::RegisterLocaleTypes(reg);
        Vorlin::MVVM::RegisterMvvmTypes(reg);
        // The pools name templates by file name, which is their key in this folder.
        catalogue = std::make_unique<engine::AssetCatalogue>(
            std::make_shared<engine::FolderContentSource>(root / "content/Assets/Battle"));
        Vorlin::AssetLoader::ResetForTests();
        engine::Random::InitState(7);
        lua = std::make_unique<engine::script::ScriptState>(reg);
        try {
            // The battle root with its services, as the battle scene carries it.
            // The field is the demo's own, a content module.
            lua->DoString(
                "package.path = [[" + (root / "content/scripts").string() + "/?.lua;]] .. package.path",
                "module path");
            lua->DoString("level = 1; defenders = true; lastWave = " + std::to_string(lastWave) +
                              "\nlocal root = GameObject('BattleRoot')"
                              "\nfor _, s in ipairs({'Battle.BattleAgent', 'Battle.Spawner', 'Battle.Timer',"
                              " 'Battle.EzPool', 'Battle.UnitMgr'}) do root:AddComponent(s) end",
                          "set-up");
            lua->DoString(Read(root / "tests/battle/integration/battle_run.lua"), "battle_run");
            ok = true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "battle_demo: %s\n", e.what());
        }
    }
    ~DemoBattle() { Vorlin::AssetLoader::ResetForTests(); }

    // Frames until the battle ends (at most `frames`), with the script's tick each frame.
    int Play(int frames) {
        const engine::script::LuaRef tick = lua->Global("tick");
        int frame = 0;
        for (; frame < frames; ++frame) {
            player.Step(kDt);
            tick.Call({frame, kDt});
            if (lua->Global("finished").ToString() == "true") return frame + 1;
        }
        return frame;
    }
};

// Fresh battles, untimed set-up and tear-down, `frames` at most each; `empty` stops the waves before they
// start. Answers the simulated seconds per battle and sets "x_realtime".
double PlayBattles(benchmark::State& state, int frames, bool empty) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<DemoBattle>(3);
        if (!battle->ok) {
            state.SkipWithError("the demo battle did not set up");
            return 0;
        }
        if (empty) battle->lua->DoString("Battle.Spawner.Instance:StopSpawn()", "stop");
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const int played = battle->Play(frames);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += played * kDt;
        state.PauseTiming();
        if (!empty && played >= frames) state.SkipWithError("the demo battle did not end");
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
    return state.iterations() ? simulated / double(state.iterations()) : 0;
}

void BM_DemoBattle(benchmark::State& state) {
    state.counters["sim_s"] = PlayBattles(state, kMaxFrames, false);
}

// The floor: the same field and script for as many frames as the battle takes, with the waves stopped before
// they start, so nothing past the tower is spawned.
void BM_DemoBattleEmptyField(benchmark::State& state) {
    PlayBattles(state, int(state.range(0)), true);
}

BENCHMARK(BM_DemoBattle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DemoBattleEmptyField)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
