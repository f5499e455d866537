// The sea window's step when the look point crosses a tile border every frame (ext 1: a 3 x 3 window, ext 3:
// 7 x 7), against the same number of look-ups in a bare hash map of the window's keys. Each crossing places
// a row of tiles from the pool and pools the row left behind, so the figure is what a frame of scrolling
// costs beyond the look-ups themselves.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "world/map/WorldMapTypes.h"
#include "world/sea/SeaLoadManager.h"

namespace {

struct Sea {
    engine::Player player;
    engine::script::TypeRegistry reg;
    world::SeaLoadManager* sea = nullptr;

    explicit Sea(int ext) {
        engine::RegisterEngineTypes(reg);
        world::RegisterWorldMapTypes(reg);
        reg.InstallComponentFactory();  // tiles are copies made by registered type
        sea = engine::GameObject::Create("SeaManager")->AddComponent<world::SeaLoadManager>();
        engine::GameObject* tile = engine::GameObject::Create("SeaTile");
        tile->SetActive(false);
        sea->seaObj = tile;
        sea->ext = ext;
        // Both windows once, so the pool holds the row each crossing needs.
        sea->UpdateSea(1, 0);
        sea->UpdateSea(0, 0);
    }
};

int64_t Window(int ext) {
    return int64_t(2 * ext + 1) * (2 * ext + 1);
}

void BM_UpdateSeaCrossing(benchmark::State& state) {
    const int ext = int(state.range(0));
    Sea s(ext);
    int x = 0;
    for (auto _ : state) {
        x ^= 1;
        s.sea->UpdateSea(x, 0);
    }
    if (s.sea->LoadedCount() != size_t(Window(ext))) state.SkipWithError("the window lost tiles");
    state.counters["lookups"] = double(Window(ext));
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The reference: the window's look-ups alone, in a hash map of the same keys.
void BM_BareHashLookups(benchmark::State& state) {
    const int ext = int(state.range(0));
    std::unordered_map<uint64_t, int> map;
    auto key = [](int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); };
    for (int i = -ext; i <= ext + 1; ++i)
        for (int j = -ext; j <= ext; ++j)
            map.emplace(key(i, j), i + j);
    int x = 0;
    int64_t found = 0;
    for (auto _ : state) {
        x ^= 1;
        for (int i = x - ext; i <= x + ext; ++i)
            for (int j = -ext; j <= ext; ++j)
                found += map.count(key(i, j));
        benchmark::DoNotOptimize(found);
    }
    state.counters["lookups"] = double(Window(ext));
    state.counters["per_frame"] = benchmark::Counter(
        double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_UpdateSeaCrossing)->Arg(1)->Arg(3);
BENCHMARK(BM_BareHashLookups)->Arg(1)->Arg(3);
