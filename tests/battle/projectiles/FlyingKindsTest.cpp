// The flying projectile kinds: the falling bomb, the sweeping blade, the instant beam, the two steering
// kinds, the curving bullet and the chain bullet.
#include <gtest/gtest.h>

#include <set>

#include "battle/attributes/HeroAttr.h"
#include "battle/projectiles/BombLineProjectile.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/DirLineProjectile.h"
#include "battle/projectiles/EjectionProjectile.h"
#include "battle/projectiles/HomingProjectile.h"
#include "battle/projectiles/KindKit.h"
#include "battle/projectiles/LineShineProjectile.h"
#include "battle/projectiles/MissileProjectile.h"
#include "battle/projectiles/MysteryProjectile.h"
#include "battle/units/Util.h"
#include "battle/weapons/IBladeWeapon.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/render/ParticleSystemRenderer.h"

using namespace kindtest;

namespace {

// A quarter of a second is exact in binary, so sums of frames land exactly on times such as 0.5 s
// or 8 s and the tests can name the very frame in which a bullet ends.
constexpr float kDt = 0.25f;

// Plays the hero's sweeping weapon: a ranged weapon with a blade radius whose own kind is the blade.
class BladeThrower : public RangeWeapon, public IBladeWeapon {
public:
    float raduis = 1;
    float BladeRaduis() const override { return raduis; }
    // Names the blade as the weapon's own kind, so the tests need not set bulletTypeStr to have it
    // thrown.
    const BulletKind& DefaultBulletType() const override { return BulletKind::Of<DirLineProjectile>(); }
};

// Provides the default bullet and its impact effect. Tests that need a prepared bullet add a
// template under a name of their own.
class FlyingKindsTest : public KindFixture {
protected:
    FlyingKindsTest() { Bullets({"bullet1", "impact1"}); }
};

TEST_F(FlyingKindsTest, EveryKindAWeaponMayNameIsInTheRegistry) {
    // Pairs the name a weapon's table may use with the component type that is put on the bullet. A
    // kind missing from the registry could not be chosen by bulletTypeStr.
    const std::pair<const char*, const char*> kinds[] = {
        {"Homing", "Battle.HomingProjectile"},
        {"Missile", "Battle.MissileProjectile"},
        {"Line", "Battle.LineProjectile"},
        {"BombLine", "Battle.BombLineProjectile"},
        {"Poison", "Battle.PoisonParabolaProjectile"},
        {"Sleighs", "Battle.SleighsProjectile"},
        {"LineShine", "Battle.LineShineProjectile"},
        {"Mystery", "Battle.MysteryProjectile"},
    };
    for (const auto& [name, type] : kinds) {
        const BulletKind* kind = BulletKinds::Find(name);
        ASSERT_NE(kind, nullptr) << name;
        EXPECT_STREQ(kind->typeName, type);
    }
}

// The fall ignores where the muzzle points: the velocity is down from the first frame, while the
// model only swings round to it bit by bit.
TEST_F(FlyingKindsTest, ABombFallsStraightDownWhateverItsMuzzleAndTurnsItsNoseAt80DegreesASecond) {
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) { w.bulletTypeStr = "BombLine"; });
    clock.Step(kDt);
    auto* bomb = Shoot<BombLineProjectile>(Gun(tower), {0, 1, 10});  // the muzzle looks ahead
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(Near(bomb->velocity, {0, -4, 0}));
    // Turning forward by 90° about x makes it point down; the line after this one checks that
    // before the angles are measured against it.
    const engine::Quaternion down = engine::Quaternion::Euler(90, 0, 0);
    ASSERT_TRUE(Near(down * engine::Vector3::forward(), engine::Vector3::down()));
    EXPECT_NEAR(engine::Quaternion::Angle(bomb->transform()->rotation(), down), 90, 0.01f);
    // At speed 4, a frame of 0.25 s takes the bomb 1 unit down. The nose turns 20° a frame, so its
    // angle to straight down goes from 90 to 70 and then to 50.
    clock.Step(kDt);
    EXPECT_TRUE(Near(bomb->transform()->position(), kMuzzle + engine::Vector3{0, -1, 0}));
    EXPECT_NEAR(engine::Quaternion::Angle(bomb->transform()->rotation(), down), 70, 0.05f) << "80° × 0.25 s";
    clock.Step(kDt);
    EXPECT_NEAR(engine::Quaternion::Angle(bomb->transform()->rotation(), down), 50, 0.05f);
}

// The blade stays near each unit for many frames, so it has to remember whom it has damaged. The
// two units in reach test that memory, and the third tests the edge of the radius.
TEST_F(FlyingKindsTest, ABladeDamagesEachUnitWithinItsRadiusOnceAndEndsAtTheHerosSkillTime) {
    TestUnit hero = Tower<BladeThrower>(
        [](BladeThrower& w, WeaponAttr& a) {
            a.initBulletSpeed = 1;  // a quarter unit a frame: many frames over each unit
            // Deliberately far from the 8 s of the hero's skill, so the check of lifeTime shows
            // which of the two values is used.
            w.bulletLifeTime = 100;
        },
        [](engine::GameObject& go) { go.AddComponent<HeroAttr>()->skill1Args = {8}; });
    // Sideways distances of 0.8 and 0.6 are within the radius of 1, on either side of the path;
    // 1.5 is outside it.
    TestUnit near = Foe("near", {0.8f, 0, 3});
    TestUnit beside = Foe("beside", {-0.6f, 0, 4});
    TestUnit far = Foe("far", {1.5f, 0, 3});
    clock.Step(kDt);
    auto* blade = Shoot<DirLineProjectile>(Gun<BladeThrower>(hero), {0, 1, 10});
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->raduis, 1);
    EXPECT_EQ(blade->lifeTime, 8) << "skill1Args[0]";
    clock.Run(31, kDt);  // 7.75 s: the blade passed both units long ago and still flies
    EXPECT_TRUE(blade->isActiveAndEnabled());
    EXPECT_EQ(HitsOn(near), 1);
    EXPECT_EQ(HitsOn(beside), 1);
    EXPECT_EQ(HitsOn(far), 0);
    // The 32nd frame brings the flight to 32 × 0.25 = 8 s, its lifetime, so it ends in this very
    // step.
    clock.Step(kDt);
    EXPECT_FALSE(blade->enabled());
    EXPECT_EQ(InUse("bullet1"), 0);

    // A second flight starts with no unit damaged.
    blade = Shoot<DirLineProjectile>(Gun<BladeThrower>(hero), {0, 1, 10});
    // Five seconds at speed 1 take the blade past both units again. Had the list of damaged units
    // survived the first flight, the pooled bullet would spare them.
    clock.Run(20, kDt);
    EXPECT_EQ(HitsOn(near), 2);
    EXPECT_EQ(blade->targets.size(), 2u);
}

// A blade needs two things from its thrower: a weapon with a blade radius and a host with hero
// values. Each case withholds one of them and expects no projectile and one warning.
TEST_F(FlyingKindsTest, ABladeNotThrownByTheSweepingWeaponIsWrittenOnceAndGoesBack) {
    struct Case {
        const char* name;
        bool blade, hero;
        const char* says;
    };
    const Case cases[] = {
        {"a plain ranged weapon", false, true, "sweeping weapon"},
        {"a blade weapon whose host is no hero", true, false, "skill1Args"},
    };
    for (const Case& c : cases) {
        auto hero = [&c](engine::GameObject& go) {
            if (c.hero) go.AddComponent<HeroAttr>()->skill1Args = {8};
        };
        TestUnit tower = c.blade ? Tower<BladeThrower>({}, hero) : Tower<RangeWeapon>({}, hero);
        RangeWeapon& w = *tower.WeaponAs<RangeWeapon>();
        // Sets the kind directly, so the plain ranged weapon, whose own kind is another one, also
        // tries to throw a blade.
        w.bulletType = &BulletKind::Of<DirLineProjectile>();
        clock.Step(kDt);
        log.Clear();
        // Two shots show that the warning is written for the first one only, while the bullet goes
        // back to the pool after each.
        for (int shot = 0; shot < 2; ++shot) {
            EXPECT_EQ(Shoot(w, {0, 1, 10}), nullptr) << c.name;
            EXPECT_EQ(InUse("bullet1"), 0) << c.name;
        }
        EXPECT_EQ(log.Count(c.says), 1) << c.name << log.Dump();
        EXPECT_EQ(log.Errors(), 0) << log.Dump();
        tower.go->SetActive(false);
    }
}

// The beam does its one ray test at launch. After that it is a picture which waits for its
// lifetime to run out.
TEST_F(FlyingKindsTest, ABeamStrikesAtLaunchAlongTheFirstMuzzleAndOnlyShowsForItsLifetime) {
    Bullets({"beam1"}, {{"beam1", R"({"name": "beam1", "children": [
        {"name": "ray", "components": [{"type": "ParticleSystemRenderer"}]}]})"}});
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr&) {
        w.bulletTypeStr = "LineShine";
        w.bullet = "beam1";
        // Half a second is two frames: the beam is still in use after the first step and back in
        // the pool after the second.
        w.bulletLifeTime = 0.5f;
    });
    TestUnit wall = Foe("wall", {0, 0, 40.5f});  // its face at z = 40
    clock.Step(kDt);
    auto* beam = Shoot<LineShineProjectile>(Gun(tower), {0, 1, 41});
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(HitsOn(wall), 1) << "at once";
    EXPECT_EQ(Spawned("impact1"), 1);
    auto* ray = beam->GetComponentInChildren<engine::ParticleSystemRenderer>(true);
    // The muzzle lies at z = 0.5 and the wall's face at z = 40, so the ray is stretched to 39.5.
    EXPECT_NEAR(ray->lengthScale(), 39.5f, 1e-3f) << "from the muzzle to the wall's face";
    EXPECT_TRUE(Near(beam->transform()->position(), kMuzzle));
    clock.Step(kDt);
    EXPECT_TRUE(Near(beam->transform()->position(), kMuzzle)) << "it does not move";
    EXPECT_EQ(HitsOn(wall), 1) << "nor test again";
    EXPECT_EQ(InUse("beam1"), 1);
    clock.Step(kDt);
    EXPECT_EQ(InUse("beam1"), 0);

    // Nothing within 500: no damage, and the beam still shows for its lifetime.
    Shoot(Gun(tower), {0, 40, 0.6f});
    // The second shot points almost straight up and misses the wall, so hits and impacts stay at
    // the 1 of the first shot.
    EXPECT_EQ(HitsOn(wall), 1);
    EXPECT_EQ(Spawned("impact1"), 1);
    EXPECT_EQ(InUse("beam1"), 1);
}

// Both steering kinds share one rule: the turn rate starts at 2, grows by 1 each second and stops
// at a cap that depends on the kind.
TEST_F(FlyingKindsTest, SteeringKindsTurnAtAGrowingRateUpToTheirCapAndKeepTheirSpeed) {
    // Bullets without jitter.
    Bullets({"rocket1", "missile1"}, {{"rocket1", R"({"name": "rocket1", "components": [
                {"type": "Battle.HomingProjectile", "noise": [0, 0, 0]}]})"},
                                      {"missile1", R"({"name": "missile1", "components": [
                {"type": "Battle.MissileProjectile", "noise": [0, 0, 0]}]})"}});
    struct Case {
        const char* kind;
        const char* pool;
        float cap;
    };
    const Case cases[] = {{"Homing", "rocket1", 6}, {"Missile", "missile1", 4}};
    for (const Case& c : cases) {
        TestUnit tower = Tower([&c](RangeWeapon& w, WeaponAttr& a) {
            w.bulletTypeStr = c.kind;
            w.bullet = c.pool;
            w.bulletLifeTime = 100;
            a.initBulletSpeed = 20;
        });
        // Far off to the side, so the bullets turn for long before they could arrive.
        TestUnit prey = Foe("prey", {150, 0, 0});
        clock.Step(0.1f);
        // The steering follows the weapon's target, so this has to be set before the shot; the
        // point given to Shoot only aims the muzzle.
        Gun(tower).target = prey.unit->GetUnitId();
        auto* p = dynamic_cast<SteeringProjectile*>(Shoot(Gun(tower), {150, 1, 0}));
        ASSERT_NE(p, nullptr) << c.kind;
        EXPECT_EQ(p->rotateSpeed, 2) << c.kind;
        clock.Run(10, 0.1f);
        // Ten steps of 0.1 s are one second, so the rate goes from 2 to 3. The tolerance is for
        // the rounding of the ten additions.
        EXPECT_NEAR(p->rotateSpeed, 3, 1e-4f) << c.kind << ": 1 radian per second²";
        EXPECT_NEAR(p->velocity.Magnitude(), 20, 1e-3f) << c.kind << ": a turn keeps the speed";
        clock.Run(40, 0.1f);
        // After five seconds the rate would be 2 + 5 = 7, above both caps, so it sits exactly at 6
        // or 4 and can be compared without tolerance.
        EXPECT_EQ(p->rotateSpeed, c.cap) << c.kind;
        EXPECT_NEAR(p->velocity.Magnitude(), 20, 1e-3f) << c.kind;
        // At speed 20 the bullet has flown at most 100 units of path in these five seconds, too
        // few for prey 150 away.
        EXPECT_EQ(HitsOn(prey), 0) << c.kind;
        p->DespawnSelf();
        tower.go->SetActive(false);
        Leave(prey);
    }
}

// A rocket first flies up to a climb point 5 units from the muzzle, tilted at random, and only
// then homes in on its target.
TEST_F(FlyingKindsTest, ARocketClimbsFiveUnitsWithinAbout23DegreesOfVerticalBeforeItTurns) {
    TestUnit tower = Tower([](RangeWeapon& w, WeaponAttr& a) {
        w.bulletTypeStr = "Homing";
        a.initBulletSpeed = 10;
    });
    TestUnit prey = Foe("prey", {0, 0, 30});
    clock.Step(0.05f);
    Gun(tower).target = prey.unit->GetUnitId();
    // The largest tilt both ways.
    rng.Expect(Draw::Float(-0.3f, 0.3f, 0.3f));
    // With both draws at their limit, the climb runs along (0.3, 1, -0.3). Its tilt is atan(0.3 ×
    // √2), about 22.99°, the widest the two ranges allow.
    rng.Expect(Draw::Float(-0.3f, 0.3f, -0.3f));
    auto* rocket = Shoot<HomingProjectile>(Gun(tower), {0, 1, 30});
    ASSERT_NE(rocket, nullptr);
    const engine::Vector3 climb = rocket->upPosition - kMuzzle;
    EXPECT_NEAR(climb.Magnitude(), 5, 1e-4f);
    const float tilt = engine::Vector3::Angle(climb, engine::Vector3::up());
    EXPECT_NEAR(tilt, std::atan(0.3f * std::sqrt(2.f)) * engine::Mathf::Rad2Deg, 1e-3f);
    EXPECT_LT(tilt, 23);
    // The rocket leaves straight up even though its climb point is off to the side.
    EXPECT_TRUE(Near(rocket->transform()->forward(), engine::Vector3::up()));
    EXPECT_TRUE(Near(rocket->velocity, {0, 10, 0}));
    EXPECT_TRUE(rocket->flyUp);
    int frames = 0;
    // The limit of 40 frames keeps the loop from running on if the rocket never turned over; the
    // check after it would then fail.
    while (rocket->flyUp && frames < 40) {
        clock.Step(0.05f);
        ++frames;
    }
    EXPECT_FALSE(rocket->flyUp);
    // Three frames at speed 10 cover 1.5 units, and with 0.5 to spare the rocket has to be within
    // 2 units of the climb point.
    EXPECT_LT(engine::Vector3::Distance(rocket->transform()->position(), rocket->upPosition),
              10 * 3 * 0.05f + 0.5f)
        << "it turns over within three frames of the climb point";
    EXPECT_GT(rocket->transform()->position().y, kMuzzle.y + 3) << "it climbed first";
    // Four seconds at speed 10 give it 40 units of flight for the 30 or so to the prey.
    clock.Run(80, 0.05f);
    EXPECT_EQ(HitsOn(prey), 1) << "then it homed in";
}

// The bullet does not pick another target when its own dies. It moves its time to the end of its
// lifetime and goes back in the next frame.
TEST_F(FlyingKindsTest, ASteeringBulletWhoseTargetDiesEndsWithoutAHit) {
    for (const char* kind : {"Homing", "Missile"}) {
        TestUnit tower = Tower([kind](RangeWeapon& w, WeaponAttr&) { w.bulletTypeStr = kind; });
        TestUnit prey = Foe("prey", {0, 0, 20});
        // A living enemy closer to the tower than the prey, there to show that the bullet does not
        // switch over to it.
        TestUnit other = Foe("other", {0, 0, 8});
        clock.Step(kDt);
        Gun(tower).target = prey.unit->GetUnitId();
        Projectile* p = Shoot(Gun(tower), {0, 1, 20});
        ASSERT_NE(p, nullptr) << kind;
        clock.Step(kDt);
        Kill(prey);
        clock.Step(kDt);
        // The frame after the death only sets the time to the end; the bullet is taken down by the
        // step that follows.
        EXPECT_EQ(p->time, p->lifeTime) << kind;
        clock.Step(kDt);
        EXPECT_FALSE(p->enabled()) << kind;
        EXPECT_EQ(InUse("bullet1"), 0) << kind;
        EXPECT_EQ(damage.size(), 0u) << kind << ": no other target either";
        tower.go->SetActive(false);
        Leave(prey);
        Leave(other);
    }
}

class MysteryTest : public FlyingKindsTest {
protected:
    // Curving bullets whose bend lies along world forward before its spin.
    MysteryTest() {
        // With a slant of 0 the bend has a known direction, so the control point can be worked out
        // by hand.
        Bullets({"curve1"}, {{"curve1", R"({"name": "curve1", "components": [
            {"type": "Battle.MysteryProjectile", "coneSlant": 0}]})"}});
    }
    // A tower of speed-10 curving bullets aimed at Land units.
    TestUnit CurveTower() {
        return Tower([](RangeWeapon& w, WeaponAttr& a) {
            w.bulletTypeStr = "Mystery";
            w.bullet = "curve1";
            a.initBulletSpeed = 10;
        });
    }
    // One curve at the unit, its spin scripted.
    MysteryProjectile* Curve(RangeWeapon& w, const TestUnit& at, float spin) {
        w.target = at.unit->GetUnitId();
        // The spin about the flight line is drawn once, at launch, so the expected draw has to be
        // in place before the shot.
        rng.Expect(Draw::Float(0, 360, spin));
        return Shoot<MysteryProjectile>(w, at.go->transform()->position());
    }
};

TEST_F(MysteryTest, TheCurveEndsAtTheTargetAfterHalfItsTotalTime) {
    TestUnit tower = CurveTower();
    for (engine::Vector3 side : {engine::Vector3{10, 0, 0}, engine::Vector3{0, 0, 10}}) {
        // An air unit: the Land-seeking bullet flies through it, so the curve can be followed to its end.
        TestUnit bird = Foe("bird", kMuzzle + side, UnitTag::Air);
        clock.Step(0.05f);
        MysteryProjectile* p = Curve(Gun(tower), bird, 0);
        ASSERT_NE(p, nullptr);
        // The distance of 10 divided by the speed of 10 gives a total time of 1 s.
        EXPECT_FLOAT_EQ(p->totalTime, 1);
        // The control point is half the flight distance away from the muzzle: 5 for a distance of
        // 10.
        EXPECT_TRUE(Near(p->controlPoint, kMuzzle + engine::Vector3{0, 0, 5}))
            << "5 along world forward with a spin of 0, whatever the target's direction";
        clock.Run(5, 0.05f);
        // Five frames are 0.25 s, which is half of the 0.5 s the flight takes. For the target at
        // (10, 0, 0) the middle of the curve lies at (2.5, 0, 2.5) from the muzzle: half the
        // control point plus a quarter of the end.
        EXPECT_TRUE(Near(p->transform()->position(),
                         Util::GetBezierPoint(0.5f, kMuzzle, p->controlPoint, kMuzzle + side), 1e-3f))
            << "halfway after a quarter of totalTime";
        clock.Run(5, 0.05f);
        EXPECT_TRUE(Near(p->transform()->position(), kMuzzle + side, 1e-3f)) << "the end after totalTime / 2";
        p->DespawnSelf();
        Leave(bird);
    }
}

TEST_F(MysteryTest, TheCurveFollowsAMovingTargetAndGivesUpWhenItDies) {
    TestUnit tower = CurveTower();
    TestUnit bird = Foe("bird", kMuzzle + engine::Vector3{10, 0, 0}, UnitTag::Air);
    clock.Step(0.05f);
    MysteryProjectile* p = Curve(Gun(tower), bird, 90);
    const engine::Vector3 moved = kMuzzle + engine::Vector3{10, 0, 4};
    // The target moves after launch, so the bullet can only meet it by reading its position again
    // in flight.
    bird.go->transform()->SetPosition(moved);
    // Ten frames are half the total time worked out for the first distance of 10. The bullet
    // arrives on time although the target is now about 10.8 away, so the duration stays as it was
    // at launch.
    clock.Run(10, 0.05f);
    EXPECT_TRUE(Near(p->endPosition, moved));
    EXPECT_TRUE(Near(p->transform()->position(), moved, 1e-3f));

    TestUnit orc = Foe("orc", kMuzzle + engine::Vector3{0, -1, 10});
    clock.Step(0.05f);
    p = Curve(Gun(tower), orc, 0);
    clock.Step(0.05f);
    Kill(orc);
    clock.Step(0.05f);
    // As with the steering kinds, the death of the target moves the time to its end, and the next
    // step ends the flight without a hit.
    EXPECT_EQ(p->curveTime, p->lifeTime);
    clock.Step(0.05f);
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(HitsOn(orc), 0);
}

// With start and end in the same place, the total time is 0 and cannot be divided by. The curve
// has to count as finished instead.
TEST_F(MysteryTest, ACurveOfNoLengthHasArrivedAsItLeaves) {
    TestUnit tower = CurveTower();
    // The orc's object stands at the muzzle, inside its box.
    TestUnit orc = Foe("orc", kMuzzle + engine::Vector3{0, -1, 0});
    orc.go->transform()->SetPosition(kMuzzle);
    clock.Step(0.05f);
    Gun(tower).target = orc.unit->GetUnitId();
    rng.Expect(Draw::Float(0, 360, 45));
    auto* p = Shoot<MysteryProjectile>(Gun(tower), {0, 1, 10});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->totalTime, 0);
    EXPECT_TRUE(Near(p->controlPoint, kMuzzle));
    clock.Step(0.05f);
    // A division by the zero time would show up here as a position that is not a finite number.
    EXPECT_TRUE(std::isfinite(p->transform()->position().x));
    EXPECT_EQ(HitsOn(orc), 1) << "what holds the point takes the hit at once";
    EXPECT_FALSE(p->enabled());
}

class ChainTest : public FlyingKindsTest {
protected:
    // A line bullet that struck `first`: the chain is asked for from that hit.
    void ChainFrom(RangeWeapon& w, const TestUnit& first) {
        Projectile* p = Shoot(w, {0, 1, 10});
        ASSERT_NE(p, nullptr);
        engine::RaycastHit hit;
        // Builds the hit from what holds a point one unit above the unit's origin, using the
        // weapon's own filters, so the chain gets the same kind of hit a flying bullet would
        // report.
        ASSERT_TRUE(Projectile::HitHolding(first.go->transform()->position() + engine::Vector3{0, 1, 0},
                                           w.bulletLayerMask, w.targetTag, w.excludeTargetTag, hit));
        p->CheckBounceBullet(hit);
        // The bullet that started the chain is put away at once, so what remains in use afterwards
        // is the chain bullet.
        p->DespawnSelf();
        p->SetEnabled(false);
    }
};

// The chain ends when its count is used up or no unit is left that it has not struck, whichever
// comes first.
TEST_F(ChainTest, AChainHitsUpToItsCountOfFurtherUnitsNeverTheSameOneTwice) {
    struct Case {
        int bounces, units;
        int hits;  // units struck by the chain
    };
    // The first two cases are bound by the count. In the third, three units less the starting one
    // leave two to strike, so three of the five bounces go unused.
    const Case cases[] = {{1, 4, 1}, {2, 4, 2}, {5, 3, 2}};
    for (const Case& c : cases) {
        TestUnit tower = Tower([&c](RangeWeapon& w, WeaponAttr& a) {
            a.initBulletBounceCount = c.bounces;
            a.initBulletSpeed = 8;
        });
        std::vector<TestUnit> units;
        for (int i = 0; i < c.units; ++i)
            units.push_back(Foe("orc", {2.f * float(i), 0, 6}));
        clock.Step(kDt);
        ChainFrom(Gun(tower), units[0]);
        std::vector<EjectionProjectile*> chains;
        engine::GameObject::FindObjectsOfType(chains);
        // A single bullet does the whole chain, flying on from unit to unit, rather than one
        // bullet for each bounce.
        ASSERT_EQ(chains.size(), 1u) << c.bounces;
        EXPECT_EQ(chains[0]->ejectionCount, c.bounces);
        // Five seconds at speed 8 allow 40 units of flight, ample for units that stand 2 apart.
        clock.Run(20, kDt);
        EXPECT_EQ(HitsOn(units[0]), 0) << "the unit it starts from";
        int struck = 0;
        for (const TestUnit& u : units) {
            EXPECT_LE(HitsOn(u), 1) << "never twice";
            struck += HitsOn(u);
        }
        EXPECT_EQ(struck, c.hits) << c.bounces << " bounces among " << c.units;
        EXPECT_EQ(InUse("bullet1"), 0) << "back in the pool";
        // Clears the damage records, and with the tower and units taken away below, the next case
        // counts from zero.
        damage.Clear();
        tower.go->SetActive(false);
        for (TestUnit& u : units)
            Leave(u);
        clock.Step(kDt);
    }
}

TEST_F(ChainTest, AChainWhoseTargetDiesGoesBackAndNoneStartsWithoutABounceCount) {
    TestUnit tower = Tower([](RangeWeapon&, WeaponAttr& a) { a.initBulletBounceCount = 3; });
    TestUnit first = Foe("first", {0, 0, 6});
    // Ten units away, so the chain bullet is still in the air when this unit is killed two frames
    // later.
    TestUnit next = Foe("next", {10, 0, 6});
    clock.Step(kDt);
    ChainFrom(Gun(tower), first);
    ASSERT_EQ(InUse("bullet1"), 1);
    clock.Step(kDt);
    Kill(next);
    clock.Step(kDt);
    EXPECT_EQ(InUse("bullet1"), 0);
    EXPECT_EQ(damage.size(), 0u);

    // Changes the value the weapon is working with rather than the initial one, which was read
    // when the tower was set up.
    Gun(tower).weaponAttr->bulletBounceCount = 0;
    ChainFrom(Gun(tower), first);
    EXPECT_EQ(InUse("bullet1"), 0);
}

}  // namespace
