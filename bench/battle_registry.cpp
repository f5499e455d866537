// The unit registry's target search and the battle pool's reuse, each against its reference in the same run.
//
// - FindUnit: 200 nearest-target queries over 500 registered enemies (the rule that scans every candidate),
//   against a bare loop over the same unit list that resolves each unit and computes the same horizontal
//   distances. The figure that matters is the ratio, and `allocs` (heap allocations per query, expected 0).
//   BM_TransformScan shows how much of either is the reading of world positions.
// - Spawn cycle: one spawn and one return of an object with 20 children while 500 of its kind are live,
//   against instantiating the template and destroying the copy.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolInfo.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "support/BenchSupport.h"

namespace {

using namespace Battle;

constexpr int kUnits = 500;
constexpr int kQueries = 200;
constexpr float kRange = 30;

struct Battlefield {
    engine::Player player;
    engine::GameObject* root = engine::GameObject::Create("BattleRoot");
    UnitMgr* mgr = root->AddComponent<UnitMgr>();
    std::vector<engine::Vector3> centers;

    Battlefield() {
        engine::Random::InitState(7);
        for (int i = 0; i < kUnits; ++i) {
            // Under the battle root, where the pool puts its instances.
            engine::GameObject* go = engine::GameObject::Create("enemy", root->transform());
            go->transform()->SetPosition(
                {engine::Random::Range(-50.f, 50.f), 0, engine::Random::Range(-50.f, 50.f)});
            auto* u = go->AddComponent<Unit>();
            u->unitTag = i % 5 == 0 ? UnitTag::Air : UnitTag::Land;
            mgr->AddEnemy(u);
        }
        for (int i = 0; i < kQueries; ++i)
            centers.push_back({engine::Random::Range(-50.f, 50.f), 0, engine::Random::Range(-50.f, 50.f)});
    }
};

void BM_FindUnitNearest(benchmark::State& state) {
    Battlefield f;
    size_t found = 0, allocs = 0;
    for (auto _ : state) {
        bench::AllocationCount count;
        for (const engine::Vector3& c : f.centers)
            found += f.mgr->FindUnit(UnitTeam::Enemy, UnitTag::Land, UnitTag::None, TargetRule::Nearest,
                                     kRange, c, nullptr) != nullptr;
        allocs += count.Stop();
    }
    benchmark::DoNotOptimize(found);
    state.counters["allocs"] = double(allocs) / double(state.iterations() * kQueries);
    state.counters["per_query"] = benchmark::Counter(
        double(state.iterations() * kQueries), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The reference: the same list, the same resolves and distances, nothing else.
void BM_BareNearestLoop(benchmark::State& state) {
    Battlefield f;
    size_t found = 0;
    const float range2 = kRange * kRange;
    for (auto _ : state) {
        for (const engine::Vector3& c : f.centers) {
            const Unit* best = nullptr;
            float bestD = std::numeric_limits<float>::max();
            for (const auto& ref : f.mgr->enemies) {
                const Unit* u = ref.Get();
                const engine::Vector3 p = u->transform()->position();
                const float dx = p.x - c.x, dz = p.z - c.z;
                const float d = dx * dx + dz * dz;
                if (d <= range2 && d < bestD) best = u, bestD = d;
            }
            found += best != nullptr;
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["per_query"] = benchmark::Counter(
        double(state.iterations() * kQueries), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Where the time goes: the same scan over the units' transforms, reading world positions (0) or only local
// ones (1); the difference is the cost of the world-position reads that every search makes.
void BM_TransformScan(benchmark::State& state) {
    Battlefield f;
    std::vector<const engine::Transform*> ts;
    for (const auto& ref : f.mgr->enemies)
        ts.push_back(ref.Get()->transform());
    size_t found = 0;
    const float range2 = kRange * kRange;
    const bool local = state.range(0) != 0;
    for (auto _ : state) {
        for (const engine::Vector3& c : f.centers) {
            const engine::Transform* best = nullptr;
            float bestD = std::numeric_limits<float>::max();
            for (const engine::Transform* t : ts) {
                const engine::Vector3 p = local ? t->localPosition() : t->position();
                const float dx = p.x - c.x, dz = p.z - c.z;
                const float d = dx * dx + dz * dz;
                if (d <= range2 && d < bestD) best = t, bestD = d;
            }
            found += best != nullptr;
        }
    }
    benchmark::DoNotOptimize(found);
}

// An effect of 20 children, a few of them decorative.
std::string EffectJson() {
    std::string children;
    for (int i = 0; i < 20; ++i)
        children += std::string(i ? "," : "") + R"({"name": "part)" + std::to_string(i) + R"("})";
    return R"({"name": "fx", "components": [{"type": "Battle.AutoDespawn", "time": 1000000},
        {"type": "Battle.HideNode", "hideNodes": [{"ref": "part0"}, {"ref": "part1"}, {"ref": "part2"}]}],
        "children": [)" +
           children + "]}";
}

struct PoolField {
    engine::Player player;
    engine::script::TypeRegistry reg;
    std::shared_ptr<engine::ObjectTemplate> tpl;
    EzPool* pool = nullptr;
    std::vector<engine::GameObject*> live;

    PoolField() {
        // The tables the pool reads at creation: the list of effects that are never throttled.
        bench::UseTables(R"({"Common": [{"EffectList": ["boom"], "EffectLimit": [10, 10, 10, 30]}]})");
        bench::RegisterBattle(reg);
        std::string error;
        tpl = engine::ObjectTemplate::Parse("fx.prefab", EffectJson(), reg, error);
        pool = engine::GameObject::Create("BattleRoot")->AddComponent<EzPool>();
        pool->AddPoolInfo(std::make_shared<PoolInfo>("fx", tpl, 0, false, true));
        for (int i = 0; i < kUnits; ++i)
            live.push_back(EzPool::Spawn("fx", {float(i), 0, 0}, true));
    }
};

void BM_PoolSpawnDespawn(benchmark::State& state) {
    PoolField f;
    if (!f.tpl || f.live.back() == nullptr) {
        state.SkipWithError("no template");
        return;
    }
    for (auto _ : state) {
        engine::GameObject* go = EzPool::Spawn("fx", {1, 0, 1}, true);
        EzPool::Despawn(go);
    }
}

// The reference: a fresh copy of the template and its destruction, what the pool saves.
void BM_InstantiateDestroy(benchmark::State& state) {
    PoolField f;
    if (!f.tpl) {
        state.SkipWithError("no template");
        return;
    }
    for (auto _ : state) {
        engine::GameObject* go = engine::Instantiate(*f.tpl, f.pool->transform());
        engine::Object::DestroyImmediate(go);
    }
}

}  // namespace

BENCHMARK(BM_FindUnitNearest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareNearestLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransformScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolSpawnDespawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateDestroy)->Unit(benchmark::kMicrosecond);
