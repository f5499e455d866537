// Bullets in flight against the rays they cast, in the same run.
//
// - BM_BulletFrame: one battle frame (Player::Step at 30 frames a second) with 1,000 pooled straight bullets
//   in flight over a field of 300 enemy unit boxes on the ground. Each bullet moves and tests the stretch it
//   flew with one ray against the bullet mask (the enemies and the ground). The bullets fly level just over
//   the boxes, so the rays run through the crowded part of the world without ending the bullets, and the
//   frames stay alike; every 150 frames (untimed) the bullets that crossed the field are put back at its
//   start. `allocs` counts heap allocations per frame (expected 0).
// - BM_BulletFrameParked: the same frame with the bullets switched off: the cost of the battle around them.
// - BM_MixedBulletFrame: the same frame with the flying kinds mixed, 250 each: straight bullets as above,
//   rising rockets and missiles steering at a beacon unit 30 over the field (they circle it, turning at
//   their capped rate with their jitter drawn every frame), and lobs arcing 100 units across the field (put
//   back untimed with the straight ones). BM_MixedBulletFrameParked is its battle without them.
// - BM_BareRays: the same 1,000 rays (same origins, directions, lengths and mask) cast straight through the
//   collision world, and nothing else. (Frame − parked frame) / bare rays is the cost of a bullet's step
//   over its ray; the mixed frame is measured against the same reference.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolInfo.h"
#include "battle/projectiles/ParabolaProjectile.h"
#include "battle/projectiles/Projectile.h"
#include "battle/projectiles/SteeringProjectile.h"
#include "battle/timer/Timer.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/ParabolaWeapon.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/script/TypeRegistry.h"
#include "support/BenchSupport.h"

namespace {

using namespace Battle;

constexpr int kBullets = 1000;
constexpr int kUnits = 300;
constexpr float kDt = 1.f / 30;
constexpr float kSpeed = 20;
constexpr float kHalfField = 50;
constexpr int kLap = 150;       // frames before a bullet has crossed the field
constexpr float kLobSpeed = 4;  // 100 units at 4²/100 a second: 80 % of the arc in a lap
constexpr float kLobReach = 100;
constexpr int kWarmUp = 90;  // untimed frames in which the steering kinds settle into their circles

struct Field {
    engine::Player player;
    engine::script::TypeRegistry reg;
    std::shared_ptr<engine::ObjectTemplate> bullet;
    RangeWeapon* gun = nullptr;
    std::vector<Projectile*> bullets;
    std::vector<engine::Vector3> starts;
    int frames = 0;

    explicit Field(bool mixed = false) {
        bench::UseTables(R"({"Common": {"Crit": 1}})");
        bench::RegisterBattle(reg);
        std::string error;
        bullet = engine::ObjectTemplate::Parse("bullet1.prefab", R"({"name": "bullet1"})", reg, error);

        engine::GameObject* ground = engine::GameObject::Create("ground");
        ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({4 * kHalfField, 1, 4 * kHalfField});

        engine::GameObject* root = engine::GameObject::Create("BattleRoot");
        root->AddComponent<BattleAgent>()->showDamage = false;
        root->AddComponent<Spawner>()->battleMode = BattleMode::Challenge;
        root->AddComponent<Timer>();
        UnitMgr* mgr = root->AddComponent<UnitMgr>();
        root->AddComponent<EzPool>()->AddPoolInfo(
            std::make_shared<PoolInfo>("bullet1", bullet, 0, false, true));

        // 300 enemies on a 20 × 15 grid over the field, boxes 1 × 2 × 1 standing on the ground.
        for (int i = 0; i < kUnits; ++i) {
            engine::GameObject* go = engine::GameObject::Create("enemy", root->transform());
            go->transform()->SetPosition(
                {-kHalfField + 5.f * float(i % 20), 0, -kHalfField + 6.5f * float(i / 20)});
            auto* u = go->AddComponent<Unit>();
            u->unitTag = UnitTag::Land;
            auto* box = go->AddComponent<engine::BoxCollider>();
            box->SetSize({1, 2, 1});
            box->SetCenter({0, 1, 0});
            mgr->AddEnemy(u);
        }

        // The beacon the steering kinds circle: an enemy unit outside the bullet mask.
        engine::GameObject* beacon = engine::GameObject::Create("beacon", root->transform());
        beacon->transform()->SetPosition({0, 30, 0});
        mgr->AddEnemy(beacon->AddComponent<Unit>());

        // The tower whose guns fired them all: the straight gun, and for the mix the rocket, missile and lob
        // guns, one muzzle each.
        engine::GameObject* tower = engine::GameObject::Create("tower", root->transform());
        tower->SetActive(false);
        tower->AddComponent<Unit>();
        gun = Gun<RangeWeapon>(*tower, kSpeed, "");
        std::vector<RangeWeapon*> guns{gun};
        if (mixed) {
            guns.push_back(Gun<RangeWeapon>(*tower, kSpeed, "Homing"));
            guns.push_back(Gun<RangeWeapon>(*tower, kSpeed, "Missile"));
            auto* lobber = Gun<ParabolaWeapon>(*tower, kLobSpeed, "");
            lobber->flyHeight = 1;
            guns.push_back(lobber);
        }
        tower->SetActive(true);
        mgr->AddFriend(tower->GetComponent<Unit>());

        // Along +x, starting in rows across the field: level 0.5 over the boxes, or (lobs) arcing up to 20
        // over them.
        const engine::Quaternion alongX = engine::Quaternion::LookRotation({1, 0, 0});
        const std::shared_ptr<UnitId> aim = beacon->GetComponent<Unit>()->GetUnitId();
        for (int i = 0; i < kBullets; ++i) {
            RangeWeapon* w = guns[static_cast<size_t>(i % static_cast<int>(guns.size()))];
            const engine::Vector3 start{-kHalfField - 10 + 0.1f * float(i % 100), 2.5f,
                                        -kHalfField + 0.1f * float(i)};
            w->target = aim;
            if (auto* lobber = dynamic_cast<ParabolaWeapon*>(w))
                lobber->targetPosition = start + engine::Vector3{kLobReach, 0, 0};
            w->outters.front()->SetPosition(start);
            w->SpawnBullet(w->outters.front().Get(), alongX);
            starts.push_back(start);
        }
        engine::GameObject::FindObjectsOfType(bullets);
        player.Step(kDt);
        for (int i = 0; mixed && i < kWarmUp; ++i)
            Step();
    }

    // One gun on the tower: its numbers, the straight bullet's mask and a lifetime no run reaches.
    template <class W>
    static W* Gun(engine::GameObject& tower, float speed, const char* kind) {
        W* w = bench::GunObject(tower, "gun", speed)->AddComponent<W>();
        bench::EndlessBullets(*w);
        w->bulletTypeStr = kind;
        return w;
    }

    // The bullets that crossed the field back at its start (the steering kinds circle on).
    void PutBack() {
        for (size_t i = 0; i < bullets.size(); ++i) {
            Projectile* p = bullets[i];
            if (auto* lob = dynamic_cast<ParabolaProjectile*>(p)) {
                lob->startPosition = starts[i];
                lob->flightTime = 0;
            } else if (dynamic_cast<SteeringProjectile*>(p)) {
                continue;
            }
            p->transform()->SetPosition(starts[i]);
        }
    }

    void Step() {
        player.Step(kDt);
        if (++frames % kLap == 0) PutBack();
    }
};

void Report(benchmark::State& state, size_t allocs, size_t frames) {
    state.counters["allocs"] = frames ? double(allocs) / double(frames) : 0;
}

// The frames of a field with its bullets flying, timed but for the untimed put-back every lap.
void RunFrames(benchmark::State& state, Field& f) {
    if (f.bullets.size() != kBullets) {
        state.SkipWithError("the bullets did not spawn");
        return;
    }
    bench::CountedFrames(
        state,
        [&f] {
            f.player.Step(kDt);
            ++f.frames;
        },
        [&f] { return f.frames % kLap == kLap - 1; }, [&f] { f.Step(); });
    for (Projectile* p : f.bullets)
        if (!p->isActiveAndEnabled()) state.SkipWithError("a bullet ended during the run");
}

// The same field's frames with its bullets switched off.
void RunParked(benchmark::State& state, Field& f) {
    for (Projectile* p : f.bullets)
        p->SetEnabled(false);
    bench::CountedFrames(state, [&f] { f.player.Step(kDt); });
}

void BM_BulletFrame(benchmark::State& state) {
    Field f;
    RunFrames(state, f);
}

void BM_BulletFrameParked(benchmark::State& state) {
    Field f;
    RunParked(state, f);
}

void BM_MixedBulletFrame(benchmark::State& state) {
    Field f(true);
    RunFrames(state, f);
}

void BM_MixedBulletFrameParked(benchmark::State& state) {
    Field f(true);
    RunParked(state, f);
}

void BM_BareRays(benchmark::State& state) {
    Field f;
    const engine::CollisionWorld& world = engine::PhysicsSystem::Get()->world();
    const int mask = f.gun->bulletLayerMask;
    const engine::Vector3 stretch{kSpeed * kDt, 0, 0};
    const float length = stretch.Magnitude();
    std::vector<engine::Vector3> origins = f.starts;
    size_t frames = 0, hits = 0;
    for (auto _ : state) {
        engine::RaycastHit hit;
        for (engine::Vector3& o : origins) {
            hits += world.Raycast(o, stretch, hit, length, mask);
            o += stretch;
        }
        if (++frames % kLap == 0) origins = f.starts;
    }
    if (hits) state.SkipWithError("a ray hit something");
    Report(state, 0, frames);
}

BENCHMARK(BM_BulletFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletFrameParked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedBulletFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixedBulletFrameParked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareRays)->Unit(benchmark::kMillisecond);

}  // namespace
