// The projectile base: flight and lifetime, the ray over the stretch flown, the hand-over of a hit, the
// splash, the smoke fade and the returns to the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/fixture/BattleFixture.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/Pool.h"
#include "battle/pool/PoolObject.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/KindKit.h"
#include "battle/projectiles/LineProjectile.h"
#include "battle/projectiles/Projectile.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystemRenderer.h"

using namespace battletest;

namespace {

// A quarter second has an exact binary value, so summed frames meet lifetimes such as 0.5 or 1
// without rounding drift, and a test can name the very frame in which a bullet ends. Tests that
// count timer ticks step by 1/30 or 1/15 instead.
constexpr float kDt = 0.25f;

// The kit's tower: one muzzle at (0, 1, 0.5) facing +z, bullets of speed 4 (1 unit a frame of 0.25 s), 10
// damage a hit on Land units, the impact "impact1".
class ProjectileTest : public kindtest::KindFixture {
protected:
    // Both prefabs must be known before a tower fires. A test that needs more kinds calls Bullets
    // again, which adds to these and replaces nothing.
    ProjectileTest() { Bullets({"bullet1", "impact1"}); }

    // An enemy with a box of `size` whose near face (toward the tower) is at z = front.
    TestUnit Enemy(const char* name, float front, UnitTag tags = UnitTag::Land,
                   engine::Vector3 size = {1, 2, 1}) {
        // The position is the middle of the box in z, so half the depth is added: front 1.6 with
        // depth 1 puts the unit at z = 2.1. A test that moves the unit later has to add the same
        // half.
        return Foe(name, {0, 0, front + size.z / 2}, tags, size);
    }
};

// The lifetime is checked before the move and the ray. With 0.5 s the first frame flies from z =
// 0.5 to 1.5, and the second reaches the lifetime and ends the bullet there. If the order were
// reversed, the ray from 1.5 to 2.5 would meet the wall at 1.6.
TEST_F(ProjectileTest, ABulletExpiresWithoutMovingOrTestingInItsLastFrame) {
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.bulletLifeTime = 0.5f; });
    TestUnit wall = Enemy("wall", 1.6f);  // one more unit of flight would reach it
    clock.Step(kDt);                      // the first frame has no time
    Projectile* p = Shoot(Gun(tower), {0, 1, 10});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->weapon.Get(), &Gun(tower));
    EXPECT_EQ(p->lifeTime, 0.5f);
    // The target is at the muzzle's own height of 1, so the direction is plain +z and the whole
    // speed lies in z.
    EXPECT_NEAR((p->velocity - engine::Vector3{0, 0, 4}).Magnitude(), 0, 1e-5f);
    clock.Step(kDt);
    EXPECT_FLOAT_EQ(p->transform()->position().z, 1.5f);
    clock.Step(kDt);
    EXPECT_FLOAT_EQ(p->transform()->position().z, 1.5f) << "no move in the frame it expires";
    // The pointer can still be read after the bullet ended, because the pool keeps the object and
    // only switches it off.
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(InUse("bullet1"), 0);
    EXPECT_EQ(HitsOn(wall), 0);
    EXPECT_EQ(Spawned("impact1"), 0);
}

// A unit stops a bullet when it carries a target tag and no excluded one; exclusion wins over a
// match. An empty target tag matches no unit at all, rather than all of them.
TEST_F(ProjectileTest, WhatStopsABulletIsDecidedByItsTags) {
    struct Case {
        const char* name;
        UnitTag unitTags, targetTag, excluded;
        bool stops;
    };
    const Case cases[] = {
        {"a unit of a target tag", UnitTag::Land, UnitTag::Land, UnitTag::None, true},
        {"a target that also carries an excluded tag", UnitTag::Land | UnitTag::Air, UnitTag::Land,
         UnitTag::Air, false},
        {"a unit of no target tag", UnitTag::Air, UnitTag::Land, UnitTag::None, false},
        {"any unit when no tag is a target", UnitTag::Land, UnitTag::None, UnitTag::None, false},
    };
    TestUnit tower = Tower();
    clock.Step(kDt);
    for (const Case& c : cases) {
        TestUnit unit = Enemy(c.name, 3, c.unitTags);
        // The tags are set before the shot because the bullet takes them from the weapon when it
        // is fired.
        Gun(tower).targetTag = c.targetTag;
        Gun(tower).excludeTargetTag = c.excluded;
        // Spawn records add up over the test, so each case starts from an empty list to make its
        // count 0 or 1.
        spawns.Clear();
        Projectile* p = Shoot(Gun(tower), {0, 1, 10});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->excludeTargetTag, c.excluded);
        // Five frames carry a bullet from z = 0.5 to 5.5, while the unit fills 3 to 4. One that is
        // still active has therefore really passed through.
        clock.Run(5, kDt);  // past the unit
        EXPECT_EQ(Spawned("impact1"), c.stops ? 1 : 0) << c.name;
        EXPECT_EQ(p->isActiveAndEnabled(), !c.stops) << c.name;
        // The unit and a bullet still in flight are both cleared away, so that neither takes part
        // in the next case.
        unit.go->SetActive(false);
        if (p->isActiveAndEnabled()) p->DespawnSelf();
    }

    // A collider without a unit always stops it, whatever the tags.
    Ground(20, false);
    spawns.Clear();
    Gun(tower).targetTag = UnitTag::None;
    // The aim slopes down at 45 degrees from height 1, so height 0 is reached after about 1.41
    // units, within the second of the three frames.
    Projectile* p = Shoot(Gun(tower), {0, -1, 2.5f});
    clock.Run(3, kDt);
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(Spawned("impact1"), 1);
}

// The flight of one frame is 0.05 here, shorter than the minimum ray of 0.2, so the ray looks
// further than the bullet moves. A face 0.15 ahead is hit in the first frame and one 0.3 ahead is
// not.
TEST_F(ProjectileTest, AShortStretchIsTestedAtLeastMinRayLenAhead) {
    TestUnit tower = Tower([](RangeWeapon&, WeaponAttr& a) { a.initBulletSpeed = 0.2f; });  // 0.05 a frame
    clock.Step(kDt);
    TestUnit wall = Enemy("wall", 0.65f);  // 0.15 ahead of the muzzle
    Shoot(Gun(tower), {0, 1, 10});
    clock.Step(kDt);
    EXPECT_EQ(HitsOn(wall), 1) << "the 0.2 ray reaches it";
    // The near face is now at z = 0.8; the 0.5 is half the depth of the box, as in Enemy.
    wall.go->transform()->SetPosition({0, 0, 0.8f + 0.5f});
    Projectile* p = Shoot(Gun(tower), {0, 1, 10});
    clock.Step(kDt);
    // Hits add up over the test, so 1 here is the hit of the first bullet and the second one has
    // added none.
    EXPECT_EQ(HitsOn(wall), 1) << "0.3 ahead: not yet";
    EXPECT_TRUE(p->enabled());
}

// At speed 8 a frame covers 2 units, from z = 0.5 inside the box (0 to 1) to 2.5 beyond it. Only
// the second ray, cast backward, starts outside the box and can meet it.
TEST_F(ProjectileTest, InBossBattlesAMissedRayLooksBackOverTheStretch) {
    // The muzzle stands inside the unit: a ray leaving a collider from inside does not hit it.
    TestUnit tower = Tower([](RangeWeapon&, WeaponAttr& a) { a.initBulletSpeed = 8; });
    TestUnit boss = Enemy("boss", 0, UnitTag::Land, {1, 2, 1});
    clock.Step(kDt);
    SetMode(BattleMode::Challenge);
    Projectile* p = Shoot(Gun(tower), {0, 1, 10});
    clock.Step(kDt);
    EXPECT_EQ(HitsOn(boss), 0);
    EXPECT_TRUE(p->enabled()) << "flies on";
    // The first bullet is taken away before the mode changes, so the hit counted below can come
    // from the second one only.
    p->DespawnSelf();
    SetMode(BattleMode::Boss);
    Shoot(Gun(tower), {0, 1, 10});
    clock.Step(kDt);
    EXPECT_EQ(HitsOn(boss), 1) << "the ray from 2.5 back toward 0.5 meets the far face";
}

// A ground hit has two moments: the bullet is disabled and reported at once, but its object stays
// in use until the delay has run. This is why enabled() and InUse are watched separately.
TEST_F(ProjectileTest, ABulletOnTheGroundIsHandedOverAtOnceAndStaysForTheDelay) {
    Ground(20, false);
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.delayGroundTime = 1.5f; });
    clock.Step(kDt);
    Projectile* p = Shoot(Gun(tower), {0, -1, 2.5f});
    uint32_t hitTick = 0;
    // The loop notes the timer index of the frame in which the bullet is disabled, which is where
    // the delay starts. The limit of 60 frames, 2 s, keeps a bullet that never lands from hanging
    // the test.
    for (int i = 0; i < 60 && p->enabled(); ++i) {
        clock.Step(1.f / 30);
        hitTick = timer->index();
    }
    ASSERT_FALSE(p->enabled());
    EXPECT_EQ(Spawned("impact1"), 1) << "the weapon had the hit at once";
    const engine::Vector3 where = p->transform()->position();
    while (InUse("bullet1") > 0 && timer->index() < hitTick + 40) {
        EXPECT_EQ(p->transform()->position(), where) << "still where it struck";
        clock.Step(1.f / 30);
    }
    EXPECT_EQ(InUse("bullet1"), 0);
    // The delay is cut down to whole ticks: 1.5 * 15 = 22.5 becomes 22.
    EXPECT_EQ(timer->index() - hitTick, 22u) << "1.5 s is 22 ticks of 1/15 s";

    // Taken back early by another hand and fired again, the object is not sent back by the old delay.
    p = Shoot(Gun(tower), {0, -1, 2.5f});
    while (p->enabled())
        clock.Step(1.f / 30);
    // The object goes back through the pool directly while the delayed return is still pending, so
    // that return must notice that its bullet has ended.
    EzPool::Despawn(p->gameObject());
    Projectile* again = Shoot(Gun(tower), {0, 1, 10});
    ASSERT_EQ(again, p) << "the pool hands the same object out";
    // Thirty steps of 1/15 s make 2 s, longer than the old delay of 1.5 s, so the stale return has
    // had its chance to strike.
    clock.Run(30, 1.f / 15);
    EXPECT_TRUE(again->isActiveAndEnabled()) << "still flying";
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

TEST_F(ProjectileTest, ASplashHitsUpToTheBounceCountOfTheUnitsAroundTheOneHit) {
    Bullets({"beam1"}, {{"beam1", R"({"name": "beam1", "children": [
        {"name": "ray", "components": [{"type": "ParticleSystemRenderer"}]}]})"}});
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr& a) {
        a.initBulletBounceCount = 3;
        w.bulletSputteringRange = 5;
        w.sputteringBullet = "beam1";
    });
    TestUnit hit = Enemy("hit", 3);
    std::vector<TestUnit> around;
    for (int i = 0; i < 5; ++i)
        around.push_back(Enlist(
            UnitSpec("around").Team(UnitTeam::Enemy).Tags(UnitTag::Land).At({float(i) - 2, 0, 7}).Hp(1000)));
    clock.Step(kDt);
    Shoot(Gun(tower), {0, 1, 10});
    // The frames end at z = 1.5, 2.5 and 3.5, so the third one crosses the near face at 3.
    clock.Run(3, kDt);
    EXPECT_EQ(HitsOn(hit), 1) << "the unit hit gets no splash of its own";
    int splashed = 0;
    for (const TestUnit& u : around)
        splashed += HitsOn(u);
    EXPECT_EQ(splashed, 3);
    EXPECT_EQ(InUse("beam1"), 3);
    std::vector<engine::ParticleSystemRenderer*> beams;
    engine::GameObject::FindObjectsOfType(beams);
    ASSERT_EQ(beams.size(), 3u);
    for (engine::ParticleSystemRenderer* r : beams) {
        // The renderer sits on the child "ray", so the component is looked up on its parent, the
        // pooled root. The prefab text declares no AutoDespawn; the splash adds it.
        auto* despawn = r->transform()->parent()->gameObject()->GetComponent<AutoDespawn>();
        ASSERT_NE(despawn, nullptr);
        EXPECT_EQ(despawn->time, 0.7f);
        EXPECT_GT(r->lengthScale(), 4) << "the distance from the hit point to the unit splashed";
    }
    clock.Run(4, kDt);
    EXPECT_EQ(InUse("beam1"), 0) << "0.7 s later";

    // The live count is changed here, since the initial one was used when the tower was built.
    Gun(tower).weaponAttr->bulletBounceCount = 0;
    damage.Clear();
    Shoot(Gun(tower), {0, 1, 10});
    clock.Run(3, kDt);
    EXPECT_EQ(damage.size(), 1u) << "no splash without a bounce count";
}

// A smoke bullet cannot go back on impact, or the particles already in the air would vanish with
// it. The child with a particle system only stops emitting, the other child is hidden, and both
// are restored on return because the pool hands the same object out again.
TEST_F(ProjectileTest, ASmokeTrailStopsAndFadesBeforeTheBulletGoesBack) {
    Bullets({"smoke1"},
            {{"smoke1", R"({"name": "smoke1", "components": [{"type": "SmokeProjectile"}], "children": [
        {"name": "trail", "components": [{"type": "ParticleSystem"}]}, {"name": "glow"}]})"}});
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.bullet = "smoke1"; });
    TestUnit orc = Enemy("orc", 3);
    clock.Step(kDt);
    Projectile* p = Shoot(Gun(tower), {0, 1, 10});
    engine::GameObject* smoke = p->gameObject();
    auto* trail = smoke->transform()->Find("trail")->gameObject()->GetComponent<engine::ParticleSystem>();
    engine::GameObject* glow = smoke->transform()->Find("glow")->gameObject();
    clock.Run(3, kDt);
    ASSERT_EQ(HitsOn(orc), 1);
    EXPECT_FALSE(trail->emissionEnabled());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_EQ(InUse("smoke1"), 1) << "fading";
    const uint32_t from = timer->index();
    while (InUse("smoke1") > 0 && timer->index() < from + 60)
        clock.Step(1.f / 30);
    // The fade is cut to whole ticks too: 2.5 * 15 = 37.5 becomes 37.
    EXPECT_EQ(timer->index() - from, 37u) << "2.5 s in ticks of 1/15 s";
    EXPECT_TRUE(trail->emissionEnabled());
    EXPECT_TRUE(glow->activeSelf());
    EXPECT_EQ(Shoot(Gun(tower), {0, 1, 10})->gameObject(), smoke) << "the same object again, emitting";
    EXPECT_TRUE(trail->emissionEnabled());
}

TEST_F(ProjectileTest, ABulletThatOutlivesItsWeaponOrItsShooterDealsNothing) {
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.bulletLifeTime = 2; });
    TestUnit orc = Enemy("orc", 6);
    clock.Step(kDt);

    // The weapon goes: the bullet stands still and ends at its lifetime.
    Projectile* p = Shoot(Gun(tower), {0, 1, 10});
    engine::Object::DestroyImmediate(tower.WeaponAs<RangeWeapon>());
    clock.Step(kDt);
    // Speed and damage come through the weapon, so without it the bullet stays at the muzzle's z.
    // Its lifetime still counts and brings it back to the pool.
    EXPECT_FLOAT_EQ(p->transform()->position().z, 0.5f);
    clock.Run(8, kDt);
    EXPECT_EQ(InUse("bullet1"), 0);
    EXPECT_EQ(HitsOn(orc), 0);

    // The shooter is registered again (it died and came back from the pool): its old bullet hits nothing.
    TestUnit second = Tower();
    p = Shoot(Gun(second), {0, 1, 10});
    // The unit gets a new handle while the bullet keeps the one it was fired with; that mismatch
    // marks the shooter as gone although the object is alive.
    GiveHandle(second.unit);
    // The bullet reaches the orc's near face at z = 6 in its sixth frame and ends there, with
    // neither damage nor an impact effect.
    clock.Run(8, kDt);
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(HitsOn(orc), 0);
    EXPECT_EQ(Spawned("impact1"), 0);
    EXPECT_EQ(InUse("bullet1"), 0);

    // A bullet still loading when its weapon goes is given back as it arrives.
    Assets({{"late.prefab", R"({"name": "late"})"}}, 2);
    Gun(second).bullet = "late";
    // Fire is called directly because there is no bullet to return yet. The weapon is destroyed
    // before the next frame, so the load finishes without an owner.
    Gun(second).Fire({0, 1, 10});
    engine::Object::DestroyImmediate(second.WeaponAs<RangeWeapon>());
    clock.Run(4, kDt);
    // This shows that the load did finish; without it, zero bullets in use could just mean that
    // nothing had arrived.
    EXPECT_EQ(Pool()->poolDictionary.count("late"), 1u) << "it arrived";
    EXPECT_EQ(InUse("late"), 0);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

// Aiming at the muzzle gives a direction of length zero, from which no rotation or velocity can be
// made. The hit is therefore settled on the spot from what surrounds the muzzle, and the muzzle
// keeps its rotation.
TEST_F(ProjectileTest, AShotAtItsOwnMuzzleArrivesAtOnce) {
    TestUnit tower = Tower();
    TestUnit orc = Enemy("orc", 0);  // its box holds the muzzle
    clock.Step(kDt);
    engine::Transform* muzzle = Gun(tower).outters[0].Get();
    const engine::Quaternion before = muzzle->rotation();
    Gun(tower).Fire(muzzle->position());
    EXPECT_EQ(Spawned("bullet1"), 0) << "nowhere to fly";
    EXPECT_EQ(HitsOn(orc), 1);
    EXPECT_EQ(Spawned("impact1"), 1);
    EXPECT_EQ(muzzle->rotation(), before);
    EXPECT_EQ(Gun(tower).weaponAttr->ammo, 99);

    orc.go->SetActive(false);
    Gun(tower).Fire(muzzle->position());
    EXPECT_EQ(Spawned("impact1"), 1) << "nothing there, nothing hit";
}

// Seven shots end in different ways, and each object must reach its idle list exactly once. An
// object listed twice would later be handed to two shots at the same time.
TEST_F(ProjectileTest, EveryPooledBulletAndEffectReturnsOnceByWhateverPath) {
    Bullets({"fx", "smoke1"},
            {{"fx", R"({"name": "fx", "components": [{"type": "Battle.AutoDespawn", "time": 0.5}]})"},
             {"smoke1", R"({"name": "smoke1", "components": [{"type": "SmokeProjectile"}]})"}});
    Ground(20, false);
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) {
        w.impact = "fx";
        w.bulletLifeTime = 1;
    });
    TestUnit orc = Enemy("orc", 3);
    clock.Step(kDt);
    RangeWeapon& w = Gun(tower);
    Shoot(w, {0, 1, 10});  // a hit
    Shoot(w, {0, 8, 10});  // over the unit: its lifetime ends
    Projectile* twice = Shoot(w, {0, 8, 10});
    twice->DespawnSelf();
    twice->DespawnSelf();  // a kind or a script asking again
    w.delayGroundTime = 0.5f;
    Shoot(w, {0, -1, 2.5f});  // the ground, with a delay
    w.bullet = "smoke1";
    Shoot(w, {0, 1, 10});  // a smoke trail
    Shoot(w, {0, 8, 10});  // a smoke trail that ends in the air
    // After 3 s the plain bullets are back. The smoke that hit the orc at 0.75 s fades until about
    // 3.25 s, and the one that ended in the air at 1 s until about 3.5 s, so both are still out.
    clock.Run(12, kDt);
    EXPECT_EQ(InUse("bullet1"), 0);
    EXPECT_EQ(InUse("fx"), 0);
    EXPECT_EQ(InUse("smoke1"), 2) << "still fading";
    // Each pooled object came back once: the idle lists hold no object twice.
    for (const auto& [name, pool] : Pool()->poolDictionary) {
        std::vector<const PoolObject*> seen;
        for (const auto& po : pool->availableObjStack) {
            EXPECT_EQ(std::count(seen.begin(), seen.end(), po.Get()), 0) << name;
            seen.push_back(po.Get());
        }
    }

    // The battle is cleared while they fade: their late returns find nothing to do.
    Pool()->ReleaseAll();
    // Four more seconds pass the end of both fades, so the pending returns do run, on a pool that
    // was already emptied.
    clock.Run(16, kDt);
    EXPECT_EQ(InUse("smoke1"), 0);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

// A kind of this test's own, registered for one test.
class Marked : public LineProjectile {
public:
    static constexpr const char* kTypeName = "Battle.TestMarkedProjectile";
    // This is the name a weapon's bulletTypeStr is matched against; kTypeName names the component.
    static constexpr const char* kBulletTypeName = "TestMarked";
};

TEST_F(ProjectileTest, TheBulletTypeNamesAKindAndAnUnknownNameTakesTheDefault) {
    BulletKinds::Add<Marked>();
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.bulletTypeStr = "TestMarked"; });
    TestUnit odd = Tower([](RangeWeapon& w, WeaponAttr&) { w.bulletTypeStr = "NoSuchKind"; });
    // The kind is removed once both towers are built, so it does not leak into other tests. The
    // weapons resolved their names during setup and keep the pointer, so the shots below still
    // work.
    BulletKinds::Remove("TestMarked");
    EXPECT_EQ(Gun(tower).bulletType, &BulletKind::Of<Marked>());
    EXPECT_EQ(Gun(odd).bulletType, &BulletKind::Of<LineProjectile>());
    EXPECT_EQ(log.Count("unknown bullet type \"NoSuchKind\""), 1);
    EXPECT_EQ(BulletKinds::Find("Line"), &BulletKind::Of<LineProjectile>());
    clock.Step(kDt);
    Projectile* p = Shoot(Gun(tower), {0, 1, 10});
    // Marked adds no behaviour of its own, so only its type tells it from the default kind.
    EXPECT_NE(dynamic_cast<Marked*>(p), nullptr);
    p = Shoot(Gun(odd), {0, 1, 10});
    EXPECT_EQ(dynamic_cast<Marked*>(p), nullptr);
}

}  // namespace
