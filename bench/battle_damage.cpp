// The damage resolution against its arithmetic, in the same run.
//
// - BM_DamageTarget: 10^5 hits through BattleAgent::DamageTarget on a populated battle (200 registered
//   enemies, a fifth of them shielded and a fifth with damage reduction, a tenth rebounding; 20 friendly
//   attackers with critical hits, class and shield bonuses and lifesteal), in a mode that tallies, with
//   nobody subscribed to the agent's events and floating numbers switched off (they are the pool's work,
//   measured in battle_registry). `allocs` counts heap allocations per hit in the timed loop (expected 0).
//   The reference takes turns with it on the same battle (ten turns of 10^4 hits each per iteration, the
//   order swapped every turn), so the load of a shared machine falls on both alike: its time per iteration
//   is the counter `bare_ns`, and the figure is the time over bare_ns.
// - The reference, BareHits: the same hits on the same units as a bare loop: the components resolved once
//   beforehand, the same draws of the shared generator, the same factors, shield and hit-point changes,
//   lifesteal, rebound and tally, and nothing else. The tags and the side are read from the units at each
//   hit, as the arithmetic needs them (effects change tags during a battle). The ratio of the two is the
//   cost of the lookups, the handle and protection checks and the notices the resolution makes.
// - BM_BareDamageArithmetic: the reference alone, its floor without the resolution beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/shields/Shield.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/Spawner.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "support/BenchSupport.h"

namespace {

using namespace Battle;

constexpr int kEnemies = 200;
constexpr int kAttackers = 20;
constexpr int kHits = 100000;
constexpr double kHp = 1e15;  // nobody dies: every hit takes the same road
constexpr float kRawDamage = 40;

struct Battlefield {
    engine::Player player;
    engine::GameObject* root = nullptr;
    BattleAgent* agent = nullptr;
    UnitMgr* mgr = nullptr;
    std::vector<Unit*> enemies, attackers;

    static Unit* MakeUnit(engine::GameObject* parent, const char* name, UnitTeam team, UnitTag tags) {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
        auto* u = go->AddComponent<Unit>();
        u->unitTeam = team;  // the hit-point component takes its side when enabled
        u->unitTag = tags;
        auto* h = go->AddComponent<Health>();
        h->SetHealth(kHp);
        go->AddComponent<BuffMgr>();
        return u;
    }

    Battlefield() {
        bench::UseTables(R"({"Common": {"Crit": 1.5}})");

        root = engine::GameObject::Create("BattleRoot");
        agent = root->AddComponent<BattleAgent>();
        mgr = root->AddComponent<UnitMgr>();
        root->AddComponent<Spawner>()->battleMode = BattleMode::Challenge;
        agent->showDamage = false;
        engine::Random::InitState(7);
        for (int i = 0; i < kEnemies; ++i) {
            const UnitTag tags =
                (i % 4 == 0 ? UnitTag::Air : UnitTag::Land) | (i % 6 == 0 ? UnitTag::Machine : UnitTag::None);
            Unit* u = MakeUnit(root, "enemy", UnitTeam::Enemy, tags);
            Attr* a = u->cachedAttr.Get();
            a->vulnerable = 0.1f;
            if (i % 5 == 1) a->damageReduce = 0.2f;
            if (i % 10 == 3) a->bounceDamageRate = 0.05f;
            // Shields that never break, so the shielded hits stay shielded.
            if (i % 5 == 0) u->gameObject()->AddComponent<Shield>()->Init(1e30f, 0);
            mgr->AddEnemy(u);
            enemies.push_back(u);
        }
        for (int i = 0; i < kAttackers; ++i) {
            Unit* u = MakeUnit(root, "tower", UnitTeam::Friend, UnitTag::Tower | UnitTag::Land);
            Attr* a = u->cachedAttr.Get();
            a->id = i + 1;
            a->unitType = i == 0 ? UnitType::TowerMain : UnitType::Tower;
            a->critRate = 0.2f;
            a->critDamage = 0.5f;
            a->airDamage = 0.3f;
            a->machineDamage = 0.25f;
            a->shieldDamage = 0.5f;
            a->stealHpRate = 0.1f;
            mgr->AddFriend(u);
            attackers.push_back(u);
        }
    }

    Unit* AttackerOf(int i) const { return attackers[i % kAttackers]; }
    Unit* TargetOf(int i) const { return enemies[(i * 7) % kEnemies]; }
};

void RealHits(const Battlefield& f, int from, int count) {
    for (int i = from; i < from + count; ++i)
        f.agent->DamageTarget(f.AttackerOf(i), f.TargetOf(i)->unitId, kRawDamage, false);
}

// The reference: the components taken once, then only the arithmetic of the same hits.
struct Parts {
    const Unit* unit;
    Attr* attr;
    Health* health;
    Shield* shield;
};

Parts PartsOf(Unit* u) {
    return {u, u->cachedAttr.Get(), u->GetComponent<Health>(), u->GetComponent<Shield>()};
}

struct BareHits {
    explicit BareHits(const Battlefield& f) : atkFix(f.agent->atkFix) {
        for (Unit* u : f.enemies)
            enemies.push_back(PartsOf(u));
        for (Unit* u : f.attackers)
            attackers.push_back(PartsOf(u));
    }

    void Run(int from, int count) {
        for (int i = from; i < from + count; ++i) {
            const Parts& A = attackers[i % kAttackers];
            const Parts& T = enemies[(i * 7) % kEnemies];
            const Attr& a = *A.attr;
            const Attr& t = *T.attr;
            const UnitTag tags = T.unit->unitTag;
            float d = atkFix * kRawDamage;
            if (a.critRate > 0 && a.critRate * 100.f >= static_cast<float>(engine::Random::Range(0, 100)))
                d = d * (a.critDamage + critBonus);
            if (a.airDamage > 0 && Util::HasTag(tags, UnitTag::Air)) d = d * (1 + a.airDamage);
            if (a.machineDamage > 0 && Util::HasTag(tags, UnitTag::Machine)) d = d * (1 + a.machineDamage);
            if (a.corpsDamage > 0 && Util::HasTag(tags, UnitTag::Corps)) d = d * (1 + a.corpsDamage);
            d = d * (1 + t.vulnerable);
            if (t.damageReduce > 0) d = d * (1 - std::min(t.damageReduce, 0.7f));
            if (T.shield && T.shield->value > 0) {
                const float m = a.shieldDamage > 0 ? 1 + a.shieldDamage : 1.f;
                d = d * m;
                const float v = T.shield->value;
                T.shield->value = std::max(0.f, v - d);
                d = std::max(d - v, 0.f) / m;
            }
            const double old = T.health->health;
            T.health->health = std::clamp(old - d, 0.0, T.health->maxHealth);
            const float real = static_cast<float>(T.health->health - old);
            if (a.stealHpRate > 0 && real < 0)
                A.health->health = std::min(A.health->health + a.stealHpRate * -real, A.health->maxHealth);
            if (t.bounceDamageRate > 0 && real < 0)
                A.health->health = std::max(A.health->health + real * t.bounceDamageRate, 0.0);
            const int key = a.unitType == UnitType::TowerMain ? a.id * 100 : a.id;
            (A.unit->unitTeam == UnitTeam::Friend ? friendTally : enemyTally)[key] += d;
        }
    }

    std::vector<Parts> enemies, attackers;
    std::map<int, float> friendTally, enemyTally;
    const float critBonus = 1.5f;
    const float atkFix;
};

void PerHit(benchmark::State& state) {
    state.counters["per_hit"] = benchmark::Counter(double(state.iterations() * kHits),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Ten turns of 10^4 hits each, the order swapped every turn.
constexpr int kTurns = 10;
constexpr int kTurnHits = kHits / kTurns;

void BM_DamageTarget(benchmark::State& state) {
    Battlefield f;
    BareHits bare(f);
    // One pass first: the tallies make their keys and the views look their effect objects up once.
    RealHits(f, 0, kAttackers * kEnemies);
    bare.Run(0, kAttackers * kEnemies);
    using Clock = std::chrono::steady_clock;
    size_t allocs = 0;
    double bareSeconds = 0;
    bool realFirst = true;
    for (auto _ : state) {
        double realSeconds = 0;
        for (int turn = 0; turn < kTurns; ++turn, realFirst = !realFirst) {
            const int from = turn * kTurnHits;
            for (int side = 0; side < 2; ++side) {
                const auto start = Clock::now();
                if ((side == 0) == realFirst) {
                    bench::AllocationCount count;
                    RealHits(f, from, kTurnHits);
                    allocs += count.Stop();
                    realSeconds += std::chrono::duration<double>(Clock::now() - start).count();
                } else {
                    bare.Run(from, kTurnHits);
                    bareSeconds += std::chrono::duration<double>(Clock::now() - start).count();
                }
            }
        }
        state.SetIterationTime(realSeconds);
    }
    benchmark::DoNotOptimize(f.agent->friendDamages);
    benchmark::DoNotOptimize(bare.friendTally);
    state.counters["allocs"] = double(allocs) / double(state.iterations() * kHits);
    state.counters["bare_ns"] = benchmark::Counter(bareSeconds * 1e9, benchmark::Counter::kAvgIterations);
    PerHit(state);
}

// The reference alone, without the resolution taking turns with it: its own floor, and what to profile.
void BM_BareDamageArithmetic(benchmark::State& state) {
    Battlefield f;
    BareHits bare(f);
    for (auto _ : state)
        bare.Run(0, kHits);
    benchmark::DoNotOptimize(bare.friendTally);
    benchmark::DoNotOptimize(bare.enemyTally);
    PerHit(state);
}

}  // namespace

BENCHMARK(BM_DamageTarget)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_BareDamageArithmetic)->Unit(benchmark::kMillisecond);
