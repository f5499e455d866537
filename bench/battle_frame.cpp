// One steady battle frame at scale, against the engine's own frame and the bare collision queries it makes,
// in the same run.
//
// - BM_BattleFrame: one frame (Player::Step at 30 frames a second) of 300 enemies of the demo kinds
//   (Enemy1 to Enemy15 but the two that blow themselves up on arrival: ground, formation, bomber, flier,
//   airship, boss, archer, summoner kinds, in turn) on
//   rings around the main tower, with heroes 1 to 4 and 7 to 9 (their skill weapons too), the healing tower,
//   the barrack tower and its swordsmen, the beam and the chain-laser towers beside it. Every enemy carries a
//   sidearm besides its own weapons, ranged and lob in turn (two for the kinds without a weapon of their
//   own), so the field holds 600 weapons and more; a volley of straight bullets from a hidden gun tops the
//   bullets in flight up to 1,000 (they fly level over the crowd and are put back at the field's edge every
//   150 frames, untimed). Every unit's hit points never run out, so the fight stays alike from frame to
//   frame. 2,400 frames (80 s) are played first, untimed: long enough for every skill on the field to have
//   gone off once, so the pools of its effects and summons have loaded, as a level's loading would have
//   them. `allocs` counts heap allocations per frame; `units`, `weapons` and `bullets` say what the frame
//   held.
// - BM_BattleFrameEngineOnly: the same field after the same warm-up with every behaviour, weapon and bullet
//   switched off and every agent stopped: the engine's own frame (navigation of the standing crowd,
//   physics, animation, the registry, the timers).
// - BM_BareQueries: the collision queries one fight frame made (recorded from Physics, every ray, cast and
//   overlap with its arguments), asked again of the collision world and nothing else.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/behaviours/AirEllipseBehaviour.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/behaviours/Boss1Behaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/Pool.h"
#include "battle/pool/PoolInfo.h"
#include "battle/pool/PoolObject.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/ParabolaProjectile.h"
#include "battle/projectiles/Projectile.h"
#include "battle/timer/Timer.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Hero2CritWeapon.h"
#include "battle/weapons/Hero3DirWeapon.h"
#include "battle/weapons/RangeWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/script/TypeRegistry.h"
#include "support/BenchSupport.h"
#include "support/Bytes.h"

namespace {

using namespace Battle;

constexpr int kUnits = 300, kBullets = 1000;
constexpr int kBulletPool = 1600, kLobPool = 300;
constexpr float kDt = 1.f / 30;
constexpr int kWarmUp = 2400;
constexpr int kLap = 150;  // frames before a volley bullet has crossed the field
constexpr float kVolleySpeed = 20;
constexpr double kEndless = 1e12;  // hit points that never run out

std::string ReadContent(const std::string& name) {
    return vtest::ReadFile(std::string(VORLIN_CONTENT_DIR) + "/Assets/Battle/" + name + ".prefab");
}

// A sidearm child: the ranged gun or the lob gun, aimed at the defenders' land units.
std::string Sidearm(bool lob, int n = 1) {
    const std::string name = "sidearm" + std::to_string(n);
    const std::string weapon =
        std::string(lob ? R"({"type": "Battle.ParabolaWeapon", "flyHeight": 3, "bullet": "lob1", )"
                        : R"({"type": "Battle.RangeWeapon", )") +
        R"("towerGun": {"ref": ")" + name + R"(/muzzle", "component": "Transform"}, )";
    return R"(, {"name": ")" + name +
           R"(", "components": [{"type": "Battle.WeaponAttr", "initRange": 12, )"
           R"("initFireRate": 1, "initMaxAmmo": 3, "initReloadTime": 3, "initBulletSpeed": 15, )"
           R"("initAimRotateSpeed": 360}, )" +
           weapon + R"("targetTag": 4, "fireActionTime": 0.2, "outters": [{"ref": ")" + name +
           R"(/muzzle", "component": "Transform"}]}], "children": [{"name": "muzzle"}]})";
}

struct Field {
    engine::Player player;
    engine::script::TypeRegistry reg;
    // The effects and the summoned kinds load from the demo folder, as the game loads them.
    engine::AssetCatalogue catalogue{
        std::make_shared<engine::FolderContentSource>(std::string(VORLIN_CONTENT_DIR) + "/Assets/Battle")};
    std::vector<BaseBehaviour*> brains;
    std::vector<Projectile*> volley;
    std::vector<engine::Vector3> starts;
    std::vector<engine::PhysicsQuery> queries;  // one fight frame's
    int frames = 0;
    bool ok = true;

    // `extra` children go after the template's own, so its own weapons stay first.
    std::shared_ptr<engine::ObjectTemplate> Load(const std::string& name, const std::string& extra = {}) {
        std::string text = ReadContent(name);
        const size_t open = text.find("\"children\": [");
        if (!extra.empty() && open != std::string::npos) {
            size_t at = text.find('[', open);
            for (int depth = 0; at < text.size(); ++at) {
                depth += text[at] == '[' ? 1 : text[at] == ']' ? -1 : 0;
                if (depth == 0) break;
            }
            text.insert(at, extra);
        }
        std::string error;
        auto t = engine::ObjectTemplate::Parse(name + ".prefab", text, reg, error);
        ok = ok && t != nullptr;
        return t;
    }

    engine::GameObject* Place(const engine::ObjectTemplate& t, engine::Vector3 at) {
        engine::GameObject* go = engine::Instantiate(t, at, engine::Quaternion::identity(), nullptr);
        go->transform()->LookAt(engine::Vector3::zero());
        return go;
    }

    Field() {
        ok = bench::UseTableSources(std::string(VORLIN_CONTENT_DIR) + "/tables");
        bench::RegisterBattle(reg);

        const bench::BattleField field = bench::MakeBattleField(120);
        ok = field.navigable && ok;
        engine::GameObject* root = field.root;
        BattleAgent* agent = field.agent;
        UnitMgr* mgr = field.mgr;
        auto* pool = root->AddComponent<EzPool>();
        // The bullets' pools are made as large as a level that fields this many guns would preload them, so a
        // new peak of bullets in flight does not build objects inside a timed frame; the lobbed shells (hero
        // 2's too) and hero 3's sweeping blades have pools of their own (of the same template), so a pooled
        // bullet is only ever one kind of projectile. The skill effects and clones whose peak the warm-up may
        // not reach (a cloud and its strikes, a hero's clones and field, the inspiration hits, hero 4's
        // charge) are preloaded to the sizes this field needs, as the level's loading does; the bosses' fog
        // below, once the field is set.
        const std::tuple<const char*, const char*, int> pools[] = {{"bullet1", "bullet1", kBulletPool},
                                                                   {"lob1", "bullet1", kLobPool},
                                                                   {"blade1", "bullet1", 8},
                                                                   {"bomb1", "bomb1", 0},
                                                                   {"Soldier1", "Soldier1", 0},
                                                                   {"cloud1", "cloud1", 12},
                                                                   {"cloud1_attack", "cloud1_attack", 12},
                                                                   {"forcefield1", "forcefield1", 1},
                                                                   {"Hero7Clone", "Hero7Clone", 4},
                                                                   {"inspirehit1", "inspirehit1", 16},
                                                                   {"hero4skill1", "hero4skill1", 1}};
        for (const auto& [name, model, size] : pools)
            pool->AddPoolInfo(std::make_shared<PoolInfo>(name, Load(model), size, false, true));

        // The defenders: the main tower, the heroes with their skill weapons around it, the healing, barrack,
        // beam and chain-laser towers beside it.
        mgr->AddFriend(Place(*Load("MainTower"), engine::Vector3::zero())->GetComponent<Unit>());
        const std::pair<const char*, engine::Vector3> heroes[] = {
            {"Hero1", {0, 0, 4}},  {"Hero2", {3, 0, 4}},   {"Hero3", {-3, 0, 4}}, {"Hero4", {0, 0, -4}},
            {"Hero7", {3, 0, -4}}, {"Hero8", {-3, 0, -4}}, {"Hero9", {6, 0, -2}}};
        for (const auto& [name, at] : heroes) {
            engine::GameObject* hero = Place(*Load(name), at);
            // The sweeping blades and hero 2's shells fly from pools of their own too.
            if (auto* blade = hero->GetComponentInChildren<Hero3DirWeapon>()) blade->bullet = "blade1";
            if (auto* lob = hero->GetComponentInChildren<Hero2CritWeapon>()) lob->bullet = "lob1";
            mgr->AddFriend(hero->GetComponent<Unit>());
        }
        mgr->AddFriend(Place(*Load("TowerHeal1"), {-5, 0, 1})->GetComponent<Unit>());
        mgr->AddFriend(Place(*Load("TowerBarrack1"), {5, 0, 1})->GetComponent<Unit>());
        mgr->AddFriend(Place(*Load("BeamTower"), {-8, 0, -6})->GetComponent<Unit>());
        mgr->AddFriend(Place(*Load("ChainLaserTower"), {8, 0, -6})->GetComponent<Unit>());

        std::vector<std::shared_ptr<engine::ObjectTemplate>> kinds;
        for (int k = 1; k <= 15; ++k) {
            // The self-destroying kinds (the bomber, the poison worm) leave the field as they reach it.
            if (k == 6 || k == 7) continue;
            const std::string name = "Enemy" + std::to_string(k);
            const bool armed = ReadContent(name).find("Weapon\"") != std::string::npos;
            kinds.push_back(Load(name, armed ? Sidearm(k % 2 == 0) : Sidearm(false) + Sidearm(true, 2)));
        }
        if (!ok) return;
        // Five rings from 14 to 38 around the tower, the kinds in turn.
        for (int i = 0; i < kUnits; ++i) {
            const float angle = 360.f * float(i) / 60.f * engine::Mathf::Deg2Rad;
            const float radius = 14.f + 6.f * float(i / 60);
            engine::GameObject* go = Place(*kinds[size_t(i) % kinds.size()],
                                           {radius * std::sin(angle), 0, radius * std::cos(angle)});
            // The summoner calls up nobody, so the field keeps its size.
            if (auto* summoner = go->GetComponent<AirEllipseBehaviour>()) summoner->count = 0;
            bench::Enlist(*mgr, *go->GetComponent<Unit>(), 5);
        }
        // A boss hides in one fog at a time: the level's loading makes its pool one fog a boss.
        std::vector<Boss1Behaviour*> bosses;
        engine::GameObject::FindObjectsOfType(bosses);
        pool->AddPoolInfo(
            std::make_shared<PoolInfo>("densefog1", Load("densefog1"), int(bosses.size()), false, true));
        WarmShells("lob1", BulletKind::Of<ParabolaProjectile>());
        agent->SetBattleReady(true);
        agent->DispatchChallengeStart();
        for (int i = 0; i < kWarmUp; ++i) {
            if (i % 30 == 0) Endless();
            player.Step(kDt);
        }
        Endless();
        engine::GameObject::FindObjectsOfType(brains);
        Volley(*root);
        player.Step(kDt);
        engine::Physics::SetQueryLog(&queries);
        player.Step(kDt);
        engine::Physics::SetQueryLog(nullptr);
    }

    // Every idle shell of `pool` is taken out once and given back with its projectile part, as a level's
    // loading warms its pools, so a shell's first flight adds no part inside a timed frame.
    static void WarmShells(const std::string& name, const BulletKind& kind) {
        const auto it = EzPool::Instance()->poolDictionary.find(name);
        if (it == EzPool::Instance()->poolDictionary.end()) return;
        Pool& shells = *it->second;
        std::vector<engine::GameObject*> out;
        while (!shells.availableObjStack.empty())
            if (PoolObject* po = shells.NextAvailableObject()) {
                kind.attach(*po->gameObject());
                out.push_back(po->gameObject());
            }
        for (engine::GameObject* go : out)
            EzPool::Despawn(go);
    }

    // Every unit on the field, the swordsmen and the summoned ones included, made to last.
    static void Endless() {
        std::vector<Health*> all;
        engine::GameObject::FindObjectsOfType(all);
        for (Health* h : all)
            if (h->health < kEndless / 2) h->SetHealth(kEndless);
    }

    static size_t InFlight() {
        std::vector<Projectile*> all;
        engine::GameObject::FindObjectsOfType(all);
        return all.size();
    }

    // Straight bullets from a hidden gun, level over the crowd along +x, up to 1,000 in flight.
    void Volley(engine::GameObject& root) {
        std::vector<Projectile*> before;
        engine::GameObject::FindObjectsOfType(before);
        // Switched off while it is put together, so the numbers are in place when the gun wakes.
        engine::GameObject* go = engine::GameObject::Create("volley", root.transform());
        go->SetActive(false);
        go->AddComponent<Unit>();
        auto* gun = bench::GunObject(*go, "gun", kVolleySpeed)->AddComponent<RangeWeapon>();
        bench::EndlessBullets(*gun);
        go->SetActive(true);
        const engine::Quaternion alongX = engine::Quaternion::LookRotation({1, 0, 0});
        const int count = kBullets - int(before.size());
        // Every idle straight bullet is taken out once and the surplus given back, so each carries its
        // projectile part before the timed frames, as a level's loading warms its pools.
        const auto it = EzPool::Instance()->poolDictionary.find("bullet1");
        const int idle =
            it == EzPool::Instance()->poolDictionary.end() ? 0 : int(it->second->availableObjStack.size());
        for (int i = 0; i < std::max(count, idle); ++i) {
            const engine::Vector3 start{-58 + 0.1f * float(i % 100), 4.5f, -40 + 0.08f * float(i)};
            gun->outters.front()->SetPosition(start);
            gun->SpawnBullet(gun->outters.front().Get(), alongX);
        }
        std::vector<Projectile*> after;
        engine::GameObject::FindObjectsOfType(after);
        for (Projectile* p : after) {
            if (std::find(before.begin(), before.end(), p) != before.end()) continue;
            if (int(volley.size()) < count) {
                volley.push_back(p);
                starts.push_back(p->transform()->position());
            } else {
                EzPool::Despawn(p->gameObject());
            }
        }
    }

    void PutBack() {
        for (size_t i = 0; i < volley.size() && i < starts.size(); ++i)
            volley[i]->transform()->SetPosition(starts[i]);
    }
};

// `bullets` in flight, sampled at the untimed steps.
void Report(benchmark::State& state, size_t bullets) {
    state.counters["bullets"] = double(bullets);
    std::vector<Weapon*> weapons;
    engine::GameObject::FindObjectsOfType(weapons);
    state.counters["weapons"] = double(weapons.size());
    state.counters["units"] =
        double(UnitMgr::Instance()->enemies.size() + UnitMgr::Instance()->friends.size());
}

bool Ready(benchmark::State& state, const Field& f) {
    if (f.ok && !f.brains.empty() && f.volley.size() == f.starts.size()) return true;
    state.SkipWithError("the field did not set up");
    return false;
}

void BM_BattleFrame(benchmark::State& state) {
    Field f;
    if (!Ready(state, f)) return;
    size_t bullets = 0, laps = 0;
    bench::CountedFrames(
        state, [&f] { f.player.Step(kDt); }, [&f] { return ++f.frames % kLap == 0; },
        [&] {
            bullets += Field::InFlight();
            ++laps;
            f.PutBack();
            f.player.Step(kDt);
        });
    Report(state, laps ? bullets / laps : Field::InFlight());
}

void BM_BattleFrameEngineOnly(benchmark::State& state) {
    Field f;
    if (!Ready(state, f)) return;
    for (BaseBehaviour* b : f.brains) {
        b->DisableBehavior();
        if (auto* agent = b->GetComponent<engine::NavMeshAgent>()) agent->SetIsStopped(true);
    }
    std::vector<Weapon*> weapons;
    engine::GameObject::FindObjectsOfType(weapons);
    for (Weapon* w : weapons)
        w->SetEnabled(false);
    std::vector<Projectile*> bullets;
    engine::GameObject::FindObjectsOfType(bullets);
    for (Projectile* p : bullets)
        p->SetEnabled(false);
    bench::CountedFrames(state, [&f] { f.player.Step(kDt); });
    state.counters["bullets"] = 0;
}

void BM_BareQueries(benchmark::State& state) {
    Field f;
    if (!Ready(state, f)) return;
    const engine::CollisionWorld& world = engine::PhysicsSystem::Get()->world();
    static std::array<engine::RaycastHit, engine::kMaxQueryResults> hits;
    static std::array<engine::ColliderHandle, engine::kMaxQueryResults> handles;
    size_t answered = 0;
    bench::CountedFrames(state, [&] {
        for (const engine::PhysicsQuery& q : f.queries)
            answered += size_t(q.Run(world, hits, handles));
    });
    benchmark::DoNotOptimize(answered);
    state.counters["queries"] = double(f.queries.size());
}

BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameEngineOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareQueries)->Unit(benchmark::kMillisecond);

}  // namespace
