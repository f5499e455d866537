// One battle frame of 300 ground enemies of the demo kinds fighting around the main tower, against the same
// frame with their behaviours paused, in the same run.
//
// - BM_FightFrame: one frame (Player::Step at 30 frames a second) of 300 enemies made from the demo
//   templates (raiders, brutes and the burning warlord in melee, slingers at range), placed on rings around
//   the main tower on a navigation mesh and given hit points that never run out, so the fight stays alike
//   from frame to frame: the behaviours' steps (weapon scans, melee chases, walks, the burning aura), the
//   weapons' strikes and bullets, navigation and physics. 900 frames (30 s) are played first, untimed, so
//   every unit has arrived and fights. `allocs` counts heap allocations per frame.
// - BM_FightFrameBehavioursOff: the same field after the same 900 frames, with every unit's behaviour
//   paused and its agent stopped where it stands: what the frame costs without the behaviours (navigation
//   of the standing crowd, physics, the bullets in flight, the weapons' own updates, the registry, the
//   animation step). (Fight frame − paused frame) / 300 is what one unit's behaviour costs a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolInfo.h"
#include "battle/timer/Timer.h"
#include "battle/units/BattleTrace.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Weapon.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/script/TypeRegistry.h"
#include "support/BenchSupport.h"
#include "support/Bytes.h"

namespace {

using namespace Battle;

constexpr int kUnits = 300;
constexpr float kDt = 1.f / 30;
constexpr int kWarmUp = 900;
constexpr double kEndless = 1e12;  // hit points that never run out

std::string ReadContent(const std::string& name) {
    return vtest::ReadFile(std::string(VORLIN_CONTENT_DIR) + "/Assets/Battle/" + name + ".prefab");
}

struct Field {
    engine::Player player;
    engine::script::TypeRegistry reg;
    std::vector<std::shared_ptr<engine::ObjectTemplate>> kinds;
    std::vector<BaseBehaviour*> brains;
    int hits = 0;  // settled in a second of the fight after the warm-up
    bool ok = true;

    std::shared_ptr<engine::ObjectTemplate> Load(const std::string& name) {
        std::string error;
        auto t = engine::ObjectTemplate::Parse(name + ".prefab", ReadContent(name), reg, error);
        ok = ok && t != nullptr;
        return t;
    }

    Field() {
        bench::UseTables(R"({"Common": {"Crit": 1.5}})");
        bench::RegisterBattle(reg);

        const bench::BattleField field = bench::MakeBattleField(120);
        ok = field.navigable;
        engine::GameObject* root = field.root;
        BattleAgent* agent = field.agent;
        UnitMgr* mgr = field.mgr;
        root->AddComponent<EzPool>()->AddPoolInfo(
            std::make_shared<PoolInfo>("bullet1", Load("bullet1"), 0, false, true));

        engine::GameObject* tower = engine::Instantiate(*Load("MainTower"));
        Endless(tower);
        mgr->AddFriend(tower->GetComponent<Unit>());

        for (const char* kind : {"Enemy1", "Enemy2", "Enemy3", "Enemy5"})
            kinds.push_back(Load(kind));
        if (!ok) return;
        // Five rings from 14 to 38 around the tower, the kinds in turn.
        for (int i = 0; i < kUnits; ++i) {
            const float angle = 360.f * float(i) / 60.f * engine::Mathf::Deg2Rad;
            const float radius = 14.f + 6.f * float(i / 60);
            const engine::Vector3 at{radius * std::sin(angle), 0, radius * std::cos(angle)};
            engine::GameObject* go = engine::Instantiate(*kinds[size_t(i) % kinds.size()], at,
                                                         engine::Quaternion::identity(), nullptr);
            go->transform()->LookAt(engine::Vector3::zero());
            Endless(go);
            bench::Enlist(*mgr, *go->GetComponent<Unit>(), 5);
            if (BaseBehaviour* b = go->GetComponent<BaseBehaviour>()) brains.push_back(b);
        }
        agent->SetBattleReady(true);
        agent->DispatchChallengeStart();
        for (int i = 0; i < kWarmUp; ++i)
            player.Step(kDt);
        // A second of the fight, counted (the journal builds records only while someone listens).
        const engine::EventToken token = BattleTrace::Damage().Add([this](const DamageRecord&) { ++hits; });
        for (int i = 0; i < 30; ++i)
            player.Step(kDt);
        BattleTrace::Damage().Remove(token);
    }

    static void Endless(engine::GameObject* go) {
        if (Health* h = go->GetComponent<Health>()) h->SetHealth(kEndless);
    }
};

void Run(benchmark::State& state, Field& f) {
    if (!f.ok || f.brains.size() != kUnits) {
        state.SkipWithError("the field did not set up");
        return;
    }
    bench::CountedFrames(state, [&f] { f.player.Step(kDt); });
    state.counters["units"] = double(UnitMgr::Instance()->enemies.size());
    state.counters["hits/s"] = f.hits;
}

void BM_FightFrame(benchmark::State& state) {
    Field f;
    Run(state, f);
}

void BM_FightFrameBehavioursOff(benchmark::State& state) {
    Field f;
    // Paused where they stand: a paused walker's agent would otherwise keep pushing into the crowd.
    for (BaseBehaviour* b : f.brains) {
        b->DisableBehavior();
        if (auto* agent = b->GetComponent<engine::NavMeshAgent>()) agent->SetIsStopped(true);
    }
    Run(state, f);
}

BENCHMARK(BM_FightFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FightFrameBehavioursOff)->Unit(benchmark::kMillisecond);

}  // namespace
