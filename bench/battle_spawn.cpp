// The enemy set-up against the pool's own spawn, in the same run.
//
// - BM_SpawnBurst: a burst of 200 enemies through Spawner::SpawnEnemy in one frame (must-spawn, from a pool
//   that already holds them): row lookup, the pool's spawn, hit points, damage, attributes, navigation warp
//   and path to the origin on a 60 × 60 field, behaviour, shield, weapon reset, gold, registration, the spawn
//   event and the scale-in tween. Between bursts (untimed) the registry returns every enemy and one frame
//   runs, as a new wave start would.
// - BM_SpawnBurstBare: the same 200 must-spawn requests of the same template straight to the pool, with no
//   set-up. The difference is what the set-up costs per burst; both figures are milliseconds per burst.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/agent/BattleAgent.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolInfo.h"
#include "battle/timer/Timer.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "support/BenchSupport.h"

namespace {

using namespace Battle;

constexpr int kBurst = 200;

// An enemy as the battle templates make them: unit, hit points, attributes, gold, behaviour, navigation, a
// model with a clip player and one weapon.
const char* kOrc = R"({"name": "orc", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health"}, {"type": "Battle.Attr"},
    {"type": "Battle.DropItem"}, {"type": "Battle.BaseBehaviour"}, {"type": "NavMeshAgent"},
    {"type": "BoxCollider"}],
    "children": [{"name": "model", "components": [{"type": "ClipPlayer"}]},
                 {"name": "gun", "components": [{"type": "Battle.WeaponAttr", "initReloadTime": 2,
                                                 "initFireRate": 1, "initMaxAmmo": 5},
                                                {"type": "Battle.RangeWeapon"}]}]})";

struct Field {
    engine::Player player;
    engine::script::TypeRegistry reg;
    std::shared_ptr<engine::ObjectTemplate> tpl;
    engine::GameObject* root = nullptr;
    Spawner* spawner = nullptr;
    UnitMgr* mgr = nullptr;
    std::vector<engine::Vector3> points;

    Field() {
        bench::UseTables(R"({"Common": [{"EffectList": [], "EffectLimit": [10, 10, 10, 30]}],
            "Enemy": [{"Id": 101, "Model": "orc", "Hp": 100, "Atk": 10, "MoveSpeed": 2, "Gold": 6,
                       "ModelSize": 1, "ShieldCount": 1, "ParamsFloat": [20, 2]}],
            "Region": [{"Id": 3, "L1Gold": [10, 20, 30]}]})");
        bench::RegisterBattle(reg);
        std::string error;
        tpl = engine::ObjectTemplate::Parse("orc.prefab", kOrc, reg, error);

        engine::GameObject* ground = engine::GameObject::Create("ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        engine::NavSystem::Get()->BuildFromLoadedScenes();

        root = engine::GameObject::Create("BattleRoot");
        root->AddComponent<BattleAgent>();
        spawner = root->AddComponent<Spawner>();
        root->AddComponent<Timer>();
        mgr = root->AddComponent<UnitMgr>();
        root->AddComponent<EzPool>()->AddPoolInfo(std::make_shared<PoolInfo>("orc", tpl, 0, false, true));
        spawner->battleMode = BattleMode::Challenge;
        spawner->wave = 2;
        spawner->enemyAtk = spawner->enemyHp = 1.5f;
        spawner->enemyGold = 40;
        spawner->regionDef = table::Config::Instance()->GetRegionById(3);

        engine::Random::InitState(7);
        for (int i = 0; i < kBurst; ++i)
            points.push_back({engine::Random::Range(-25.f, 25.f), 0, engine::Random::Range(-25.f, 25.f)});
        player.Step(0.02f);
    }
};

void BM_SpawnBurst(benchmark::State& state) {
    Field f;
    if (!f.tpl) {
        state.SkipWithError("no template");
        return;
    }
    size_t spawned = 0;
    for (auto _ : state) {
        for (const engine::Vector3& p : f.points)
            f.spawner->SpawnEnemy(101, p, true, [&spawned](Unit*) { ++spawned; });
        state.PauseTiming();
        f.mgr->KillAllEnemies();
        f.player.Step(0.02f);
        state.ResumeTiming();
    }
    if (spawned != static_cast<size_t>(state.iterations()) * kBurst)
        state.SkipWithError("an enemy did not spawn");
}

// The reference: the same requests straight to the pool, and the same return between bursts.
void BM_SpawnBurstBare(benchmark::State& state) {
    Field f;
    if (!f.tpl) {
        state.SkipWithError("no template");
        return;
    }
    std::vector<engine::GameObject*> live;
    live.reserve(kBurst);
    for (auto _ : state) {
        for (const engine::Vector3& p : f.points)
            EzPool::TrySpawn(
                "orc", p, [&live](engine::GameObject* go) { live.push_back(go); }, true);
        state.PauseTiming();
        if (live.size() != kBurst) state.SkipWithError("an object did not spawn");
        for (engine::GameObject* go : live)
            EzPool::Despawn(go);
        live.clear();
        f.player.Step(0.02f);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_SpawnBurst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnBurstBare)->Unit(benchmark::kMillisecond);
