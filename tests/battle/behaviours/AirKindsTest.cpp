// The flying enemy kinds: the fighter plane (its turn limit, its bank, its nose cone, its patrol points), the
// helicopter (its patrol points and their far side, its fire height), the orbiting summoner (its approach,
// its ellipse, its summons) and the airship bomber (its target and its bombs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "battle/behaviours/AirAircraftBehaviour.h"
#include "battle/behaviours/AirEllipseBehaviour.h"
#include "battle/behaviours/AirHelicopterBehaviour.h"
#include "battle/behaviours/AirshipBombBehaviour.h"
#include "battle/behaviours/BehaviourKit.h"
#include "battle/behaviours/LandHorseArcher.h"
#include "battle/buffs/BuffType.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/projectiles/BombLineProjectile.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/script/ScriptState.h"

using namespace battletest;
using namespace behaviourtest;

namespace {

// One frame of 0.05 s. The expected numbers below derive from it: at 80 degrees a second a plane
// turns 4 degrees a frame, and at 5 units a second it flies 0.25.
constexpr float kDt = 0.05f;
constexpr float kPi = std::numbers::pi_v<float>;

// Shared ground for the flier tests: Flier describes an enemy unit, Brain fetches its behaviour,
// and the scripted weapons write their calls to `trace`. Tests that loop over cases take their
// flier out before the next one, since it would otherwise still fly and log.
class AirKindsTest : public BattleFixture {
protected:
    AirKindsTest() {
        StartFight();
        Pool();
        clock.Step(kDt);  // game time starts moving
    }
    // An enemy flier driven by B at `at`, its clip player on the child "model" (the part that banks).
    template <class B>
    static UnitSpec Flier(engine::Vector3 at, std::type_identity_t<std::function<void(B&)>> setup = {}) {
        return UnitSpec("flier")
            .Team(UnitTeam::Enemy)
            .Tags(UnitTag::Air)
            .At(at)
            .Child("model")
            .Also([](engine::GameObject& go) {
                // The result of Find is dereferenced unchecked, so the child "model" must exist by
                // the time this step runs.
                Clips(*go.transform()->Find("model")->gameObject(), {"attack"});
            })
            .Also([setup](engine::GameObject& go) {
                B* b = go.AddComponent<B>();
                // An empty std::function is the default, so it is tested before the call. Setup
                // runs on a component that is already added and overrides its fields.
                if (setup) setup(*b);
            });
    }
    // Callers use the result at once, so B must be the behaviour type that was given to Flier.
    template <class B>
    static B* Brain(const TestUnit& u) {
        return u.go->GetComponent<B>();
    }
    static engine::Vector3 Position(const TestUnit& u) { return u.go->transform()->position(); }
    // Where the model's up axis leans: positive x is a bank to the right.
    static float BankLean(const TestUnit& u) {
        // The local rotation leaves out the heading of the unit's root, which turns in the same
        // frame. A roll of -90 degrees about z takes up (0, 1, 0) to (1, 0, 0), a lean of 1.
        return (u.go->transform()->Find("model")->localRotation() * engine::Vector3::up()).x;
    }
    // The large health keeps ordinary damage from removing the target partway through a test. The
    // default Land tag is what the airship tests rely on.
    TestUnit Friend(engine::Vector3 at, UnitTag tags = UnitTag::Land) {
        return Enlist(UnitSpec("friend").Team(UnitTeam::Friend).Tags(tags).At(at).Hp(1e6));
    }
    // The weapons hold a pointer to this log and append to it, so a test clears it just before the
    // frame it wants to judge.
    Lines trace;
};

// ---- the fighter plane ----

TEST_F(AirKindsTest, APlaneTurnsAtMostItsRateAndBanksTowardTheSideOfItsGoal) {
    // Worked out with the engine's own quaternion, so that the sign follows its rotation
    // convention. Only the sign is used below.
    const float rightLean = (engine::Quaternion::Euler(0, 0, -90) * engine::Vector3::up()).x;
    struct Case {
        const char* what;
        engine::Vector3 goal;
        float lean;  // the sign of the model's lean
    };
    // The side goals lie 90 degrees off the nose, far more than one frame's 4 degrees, so the turn
    // limit is what decides the result. All goals share the plane's height, which keeps the turn
    // level.
    const Case cases[] = {
        {"goal to the right", {40, 15, 0}, rightLean},
        {"goal to the left", {-40, 15, 0}, -rightLean},
        {"goal ahead", {0, 15, 40}, 0},
    };
    for (const Case& c : cases) {
        TestUnit u = Enlist(Flier<AirAircraftBehaviour>({0, 15, 0}));
        auto* plane = Brain<AirAircraftBehaviour>(u);
        // The goal is set before the first step, because a flier without one draws a patrol point
        // at random.
        plane->moveTarget = c.goal;
        clock.Step(kDt);
        const float turned = engine::Vector3::Angle(u.go->transform()->forward(), {0, 0, 1});
        // 80 * 0.05 gives 4 degrees for either side, and a goal dead ahead gives no turn at all.
        EXPECT_NEAR(turned, c.lean != 0 ? 80 * kDt : 0, 1e-3f) << c.what;
        // The plane covers its full 0.25 in the frame even while turning; the turn does not slow
        // it.
        EXPECT_NEAR(engine::Vector3::Distance(Position(u), {0, 15, 0}), 5 * kDt, 1e-4f) << c.what;
        // A zero lean has no sign to compare, so the straight case checks for a level model
        // instead. In the others the product is positive only if both lean the same way.
        if (c.lean == 0)
            EXPECT_NEAR(BankLean(u), 0, 1e-6f) << c.what;
        else
            EXPECT_GT(BankLean(u) * c.lean, 0) << c.what;
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
    }
}

// The 60 degree cases tell the two limits apart: inside 90 for the Nearest rule, outside 45 for
// the other. The 30 degree case shows that the narrower limit still lets a shot through.
TEST_F(AirKindsTest, APlaneFiresOnItsOwnPassWithinNinetyDegreesForTheNearestRuleElseFortyFive) {
    struct Case {
        TargetRule rule;
        float offNose;  // degrees
        bool fires;
    };
    const Case cases[] = {
        {TargetRule::Nearest, 60, true}, {TargetRule::None, 60, false}, {TargetRule::None, 30, true}};
    for (const Case& c : cases) {
        const float rad = c.offNose * kPi / 180;
        // The prey stands 10 units away on the level, offNose degrees to the right of +z: 60
        // degrees gives about (8.66, 0, -15). It is also 15 below the plane, so measured in space
        // the 30 degree case would be about 61 degrees off the nose; its expected shot means that
        // height is left out of the angle.
        TestUnit prey = Friend({10 * std::sin(rad), 0, -20 + 10 * std::cos(rad)});
        TestUnit u = Enlist(Flier<AirAircraftBehaviour>({0, 15, -20})
                                .Weapon<ScriptedWeapon>("gun", [this, &c](ScriptedWeapon& w, WeaponAttr&) {
                                    w.trace = &trace;
                                    w.targetRule = c.rule;
                                }));
        // The target is handed to the weapon directly, so the case does not depend on any target
        // search.
        u.weapons[0]->target = prey.unit->unitId;
        trace.clear();
        clock.Step(kDt);
        const bool fired = std::find(trace.begin(), trace.end(), "gun Fire") != trace.end();
        EXPECT_EQ(fired, c.fires) << c.offNose;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "gun Aim") +
                      std::count(trace.begin(), trace.end(), "gun StartFire"),
                  0)
            << "the plane never aims or starts a firing";
        // The goal is checked in the cases that hold fire as well: the plane runs at its weapon's
        // target whether or not it may shoot yet.
        const engine::Vector3 goal = *Brain<AirAircraftBehaviour>(u)->moveTarget;
        EXPECT_EQ(goal, engine::Vector3(prey.go->transform()->position().x, Position(u).y,
                                        prey.go->transform()->position().z))
            << "the run heads for the target at the plane's own height";
        // Both sides are emptied, so that the next case's prey is the only friend on the field.
        UnitRegistry()->KillAllEnemies();
        UnitRegistry()->KillAllFriends();
        clock.Step(kDt);
    }
}

TEST_F(AirKindsTest, PatrolPointsLieOnTheFarSideForPlanesAndMostlyAQuarterTurnAsideForHelicopters) {
    struct Case {
        const char* what;
        bool helicopter;
        bool right;
        // The first two numbers of a Draw are the range asked for and the third is the value
        // handed out. The lists refer to arrays that live as long as `cases`; a Case filled from a
        // temporary list elsewhere would be left dangling.
        std::initializer_list<Draw> draws;
        float rho, offset;  // the point expected: its distance, and its bearing off the flier's
    };
    // The distance is the hypotenuse of two drawn legs: 10 and 10 give the root of 200, about
    // 14.14, the shortest a plane can draw.
    const float legMin = std::sqrt(200.f);
    // For helicopters the roll after the legs picks the branch: 80 still goes a quarter turn or
    // less to its side, negative for right and positive for left, while 81 goes to the far side as
    // planes do. The pair pins that boundary.
    const Case cases[] = {
        {"plane, nearest",
         false,
         false,
         {Draw::Float(10, 15, 10), Draw::Float(10, 15, 10), Draw::Float(kPi / 2, 3 * kPi / 2, kPi)},
         legMin,
         kPi},
        {"plane, farthest",
         false,
         false,
         {Draw::Float(10, 15, 15), Draw::Float(10, 15, 15), Draw::Float(kPi / 2, 3 * kPi / 2, kPi / 2)},
         std::sqrt(450.f),
         kPi / 2},
        {"helicopter 80, right",
         true,
         true,
         {Draw::Float(5, 10, 5), Draw::Float(5, 10, 5), Draw::Int(0, 100, 80),
          Draw::Float(-kPi / 2, 0, -0.5f)},
         std::sqrt(50.f),
         -0.5f},
        {"helicopter 80, left",
         true,
         false,
         {Draw::Float(5, 10, 10), Draw::Float(5, 10, 10), Draw::Int(0, 100, 80),
          Draw::Float(0, kPi / 2, 0.5f)},
         std::sqrt(200.f),
         0.5f},
        {"helicopter 81: far side",
         true,
         true,
         {Draw::Float(5, 10, 5), Draw::Float(5, 10, 5), Draw::Int(0, 100, 81),
          Draw::Float(kPi / 2, 3 * kPi / 2, kPi)},
         std::sqrt(50.f),
         kPi},
        {"helicopter 99: far side",
         true,
         false,
         {Draw::Float(5, 10, 5), Draw::Float(5, 10, 5), Draw::Int(0, 100, 99),
          Draw::Float(kPi / 2, 3 * kPi / 2, 2)},
         std::sqrt(50.f),
         2},
    };
    for (const Case& c : cases) {
        TestUnit u = c.helicopter ? Enlist(Flier<AirHelicopterBehaviour>({20, 9, 0}))
                                  : Enlist(Flier<AirAircraftBehaviour>({20, 15, 0}));
        // Fetched by the common base, so one set of checks serves both kinds.
        FlyingBehaviour* flier = u.go->GetComponent<FlyingBehaviour>();
        // The side is drawn at random on enabling, so it is overwritten here to match the case.
        if (c.helicopter) Brain<AirHelicopterBehaviour>(u)->right = c.right;
        // Without a goal the next frame has to pick a patrol point, which uses up the scripted
        // draws.
        flier->moveTarget.reset();
        // Scripted only now, because creating the flier makes draws of its own for its height. The
        // order must match the order in which the behaviour asks.
        rng.Script(c.draws);
        clock.Step(kDt);
        rng.Free();
        ASSERT_TRUE(flier->moveTarget) << c.what;
        const engine::Vector3 p = *flier->moveTarget;
        // The bearing of the flier after its move step, which comes first in the frame.
        const float theta = std::atan2(Position(u).z, Position(u).x) + c.offset;
        // Polar form around the origin. In the first plane case the flier is near bearing 0, so an
        // offset of pi and a distance of 14.14 put the point near x = -14.14, z = 0.
        EXPECT_NEAR(p.x, c.rho * std::cos(theta), 1e-3f) << c.what;
        EXPECT_NEAR(p.z, c.rho * std::sin(theta), 1e-3f) << c.what;
        EXPECT_EQ(p.y, flier->flyHeight) << c.what;
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
        clock.Step(kDt);
    }
}

TEST_F(AirKindsTest, FliersDrawTheirPatrolHeightsAndTheHelicopterItsSideWhenEnabled) {
    // The height is drawn twice and the later draw stands: 16 is replaced by 14.
    rng.Script({Draw::Int(14, 17, 16), Draw::Int(14, 17, 14)});  // at creation, then at the enable
    TestUnit plane = Make(Flier<AirAircraftBehaviour>({}));
    EXPECT_EQ(Brain<AirAircraftBehaviour>(plane)->flyHeight, 14);
    // The helicopter draws its height, then its side, where 1 means left.
    rng.Script({Draw::Int(8, 10, 9), Draw::Int(0, 2, 1)});
    TestUnit heli = Make(Flier<AirHelicopterBehaviour>({}));
    EXPECT_EQ(Brain<AirHelicopterBehaviour>(heli)->flyHeight, 9);
    EXPECT_FALSE(Brain<AirHelicopterBehaviour>(heli)->right);
}

TEST_F(AirKindsTest, AHelicopterFiresOnlyFromNoLowerThanPointTwoUnderItsPatrolHeight) {
    // With a patrol height of 9 these start at 8.79 and 8.81, just either side of the 8.8 limit.
    for (const float below : {0.21f, 0.19f}) {
        TestUnit u = Enlist(
            Flier<AirHelicopterBehaviour>({10, 9 - below, 0})
                .Weapon<ScriptedWeapon>("gun", [this](ScriptedWeapon& w, WeaponAttr&) { w.trace = &trace; }));
        auto* heli = Brain<AirHelicopterBehaviour>(u);
        heli->moveTarget = engine::Vector3(0, 9, 10);
        // Facing the goal beforehand leaves no large turn to make in the measured frame.
        u.go->transform()->LookAt(*heli->moveTarget);
        trace.clear();
        clock.Step(kDt);
        const bool scans = below < 0.2f;
        // The comparison covers order and count, so the two CanFire questions before the aim are
        // part of what is fixed here. Below the limit the weapon is not even asked.
        const Lines expected =
            scans ? Lines{"gun CanFire", "gun CanFire", "gun Aim", "gun StartFire"} : Lines{};
        EXPECT_EQ(trace, expected) << below;
        EXPECT_EQ(heli->stopFly, scans) << below << ": it hovers to fire";
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
        clock.Step(kDt);
    }
}

TEST_F(AirKindsTest, AStunnedPlaneOrHelicopterStopsInTheAir) {
    TestUnit plane = Enlist(Flier<AirAircraftBehaviour>({0, 15, 20}));
    TestUnit heli = Enlist(Flier<AirHelicopterBehaviour>({20, 9, 0}));
    Brain<AirHelicopterBehaviour>(heli)->moveTarget = engine::Vector3(0, 9, 20);
    for (const TestUnit* u : {&plane, &heli})
        Weapon::GiveBuff(*u->unit, BuffType::Stun, 1);
    // Noted after the stun is given and before any step, so the exact comparisons below allow no
    // drift at all.
    const engine::Vector3 p0 = Position(plane), h0 = Position(heli);
    clock.RunFor(0.5f, kDt);
    EXPECT_EQ(Position(plane), p0);
    EXPECT_EQ(Position(heli), h0);
    // Together with the first half second this makes 1.5 s, well past the stun of 1 s.
    clock.RunFor(1, kDt);
    EXPECT_NE(Position(plane), p0) << "the stun ended";
    EXPECT_NE(Position(heli), h0);
}

// Each unit here yields a zero-length direction or a zero radius; normalising or dividing by it
// unguarded would give NaN or infinity, which then spreads through the transform.
TEST_F(AirKindsTest, GoalsAtTheUnitsOwnPositionAndAFlatEllipseLeaveRotationsAloneAndNothingNaN) {
    auto finite = [](const TestUnit& u) {
        const engine::Quaternion q = u.go->transform()->rotation();
        const engine::Vector3 p = u.go->transform()->position();
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w) &&
               std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    TestUnit plane = Enlist(Flier<AirAircraftBehaviour>({0, 15, 0}));
    Brain<AirAircraftBehaviour>(plane)->moveTarget = engine::Vector3(0, 15, 0);
    TestUnit summoner = Enlist(Flier<AirEllipseBehaviour>({0, 8, 0}, [](AirEllipseBehaviour& b) {
        b.a = 0;
        b.b = 0;
    }));
    TestUnit archer = Enlist(Flier<LandHorseArcher>({0, 0, 0}).Tags(UnitTag::Land).Agent());
    // The angle step is the inverse of a root over the half-axes, which is zero for this ellipse,
    // so the expected 0 stands in place of a division by zero.
    EXPECT_EQ(Brain<AirEllipseBehaviour>(summoner)->angleSpeed, 0);
    // Several frames, so that a bad value stored in one would be fed into the next.
    clock.Run(3, kDt);
    for (const TestUnit* u : {&plane, &summoner, &archer})
        EXPECT_TRUE(finite(*u)) << u->go->GetName();
    EXPECT_EQ(Brain<LandHorseArcher>(archer)->m_curState, 1) << "it rides a circle of no size";
    EXPECT_EQ(archer.go->transform()->rotation(), engine::Quaternion::identity());
}

// ---- the orbiting summoner ----

TEST_F(AirKindsTest, TheSummonerStepsItsEllipseByAboutPointZeroOneNineAndStartsOrbitingWithinSixty) {
    // Starts 0.02 outside the 60 limit, so the first frame's flight has to bring it within.
    TestUnit u = Enlist(Flier<AirEllipseBehaviour>({0, 8, 60.02f}));
    auto* s = Brain<AirEllipseBehaviour>(u);
    // 900 + 3600 / 2 = 2700, whose root is about 51.96; the inverse is about 0.01925.
    EXPECT_NEAR(s->angleSpeed, 1 / std::sqrt(30.f * 30 + 60.f * 60 / 2), 1e-7f);
    EXPECT_NEAR(s->angleSpeed, 0.0192f, 1e-4f);

    clock.Step(kDt);
    ASSERT_TRUE(s->startEllipseMove) << "within 60 of the tower, the larger half-axis";
    // It comes in along +z, and the bearing of (0, 60) is pi / 2.
    EXPECT_NEAR(s->initAngle, kPi / 2, 1e-5f);
    EXPECT_EQ(Position(u).y, 8) << "at its height";
    u.go->transform()->SetPosition({0, 8, 50});  // far enough from the first waypoint not to reach it at once
    clock.Step(kDt);
    ASSERT_TRUE(s->targetPosition);
    const engine::Vector3 first = *s->targetPosition;
    EXPECT_NEAR(first.x, 0, 1e-3f);
    EXPECT_NEAR(first.z, 60, 1e-3f) << "the first waypoint is 60 out on the entry bearing";
    // The angle moves on by one whole step, to about 1.590, once the waypoint is set. The step
    // counts per waypoint and is not scaled by the frame time.
    EXPECT_NEAR(s->angle, kPi / 2 + s->angleSpeed, 1e-6f);
}

TEST_F(AirKindsTest, ASummonFrameSkipsTheWeaponsAndSummonsUnderTheFlierOrInFrontOfIt) {
    Tables(R"({"Common": {"Crit": 1}, "Enemy": [{"Id": 101, "Model": "imp", "Hp": 10}]})");
    for (const bool land : {false, true}) {
        // The counts below are per round, so the records of the first round must not carry over.
        spawns.Clear();
        sounds.Clear();
        TestUnit u = Enlist(Flier<AirEllipseBehaviour>({0, 8, 40}, [land](AirEllipseBehaviour& b) {
                                b.interval = 0.3f;
                                b.count = 2;
                                b.isLandSpawn = land;
                                b.offsetForward = 2;
                            }).Weapon<ScriptedWeapon>("gun", [this](ScriptedWeapon& w, WeaponAttr&) {
            w.trace = &trace;
            // The gun never fires but still logs that it was asked, which is enough to tell
            // whether the weapon step ran.
            w.canFire = false;
        }));
        auto* s = Brain<AirEllipseBehaviour>(u);
        const float lastSummon = s->lastTime;
        // Steps until lastTime changes, for at most 100 frames or 5 s, so a summoner that never
        // summons fails the assertion below and does not hang the test. Clearing the trace before
        // each step leaves only the summon frame's calls in it.
        for (int i = 0; i < 100 && s->lastTime == lastSummon; ++i) {
            trace.clear();
            clock.Step(kDt);
        }
        ASSERT_NE(s->lastTime, lastSummon) << "it summons after its interval";
        EXPECT_TRUE(trace.empty()) << "the summon frame skips the weapon step";
        int imps = 0;
        for (const SpawnRecord& r : spawns.records())
            if (r.name == "imp") {
                ++imps;
                const engine::Vector3 p = Position(u);
                // The summon is asked for before the move step of its frame.
                const engine::Vector3 at =
                    land ? p + u.go->transform()->forward() * 2 : engine::Vector3(p.x, 0, p.z);
                // The position is read after the frame's move, so the tolerance of 0.1 takes up
                // the distance flown since the summon.
                EXPECT_NEAR(engine::Vector3::Distance(r.position, at), 0, 0.1f) << land;
            }
        EXPECT_EQ(imps, 2) << land;
        // One sound for the two imps: it plays per summon, not per unit.
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds.records()[0].name, "enemy_summon");
        trace.clear();
        // The interval of 0.3 s spans six frames, so the very next one cannot be another summon.
        clock.Step(kDt);
        EXPECT_FALSE(trace.empty()) << "the next frame works the weapons again";
        UnitRegistry()->RemoveEnemy(u.go, false);
        engine::Object::Destroy(u.go);
        clock.Step(kDt);
    }
}

// ---- the airship ----

class AirshipTest : public AirKindsTest {
protected:
    // The name must match the bullet given to the turret's weapon below.
    AirshipTest() { Bullets({"bomb"}); }
    TestUnit Airship(engine::Vector3 at) {
        return Enlist(
            Flier<AirshipBombBehaviour>(at).Turret<RangeWeapon>("gun", [](RangeWeapon& w, WeaponAttr& a) {
                GunNumbers{.fireRate = 0.5f, .bulletSpeed = 10}.ApplyTo(a);
                w.bullet = "bomb";
            }));
    }
};

TEST_F(AirshipTest, TheAirshipTakesTheTowerOnTheOriginThenAFriendlyGroundUnitNearIt) {
    // Distances decide here: 5 counts as near the origin, while 0.05 counts as standing on it and
    // wins although this unit was enlisted first.
    TestUnit near = Friend({5, 0, 0});
    TestUnit tower = Friend({0.05f, 0, 0});
    TestUnit u = Airship({0, 0, 20});
    auto* ship = Brain<AirshipBombBehaviour>(u);
    EXPECT_EQ(Position(u).y, 9) << "enabled at its height";
    clock.Step(kDt);
    EXPECT_EQ(ship->fireRate, 0.5f) << "the weapon's";
    EXPECT_EQ(ship->target, tower.unit->unitId) << "the first friend on the origin, though listed second";
    // With nothing left on the origin, the search falls through to the nearby ground unit.
    UnitRegistry()->RemoveFriend(tower.go, true);
    clock.Step(kDt);
    EXPECT_EQ(ship->target, near.unit->unitId);
}

TEST_F(AirshipTest, WithNoFriendNearTheOriginTheAirshipHoversOverItAndStillBombs) {
    // At 15 from the origin this friend is out of reach, unlike the one at 5 in the test above.
    Friend({15, 0, 0});
    TestUnit u = Airship({0.2f, 0, 0.2f});
    auto* ship = Brain<AirshipBombBehaviour>(u);
    // 0.45 s stays short of the fire rate of 0.5 s and the further 0.1 s goes past it, so rounding
    // in the summed frame times cannot tip either check.
    clock.RunFor(0.45f, kDt);
    EXPECT_EQ(ship->target, nullptr);
    EXPECT_EQ(Position(u), engine::Vector3(0, 9, 0)) << "over the origin";
    EXPECT_EQ(Spawned("bomb"), 0);
    clock.RunFor(0.1f, kDt);
    EXPECT_EQ(Spawned("bomb"), 1) << "after the weapon's fire rate";
    EXPECT_TRUE(spawns.records().back().forced) << "a bomb must spawn";
    const std::vector<Projectile*> flying = Flying();
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_NE(dynamic_cast<BombLineProjectile*>(flying[0]), nullptr);
    // The ship had no target to hand on, and the bomb is dropped all the same.
    EXPECT_EQ(flying[0]->target, nullptr);
    // The drop sets the timer back to exactly 0, and no later frame has added to it yet.
    EXPECT_EQ(ship->time, 0);
}

TEST_F(AirKindsTest, ScriptsSeeTheFliersByTheirOwnNames) {
    TestUnit plane = Make(Flier<AirAircraftBehaviour>({}));
    TestUnit ship = Make(Flier<AirshipBombBehaviour>({}));
    Lua().SetGlobal("plane", Brain<AirAircraftBehaviour>(plane));
    Lua().SetGlobal("ship", Brain<AirshipBombBehaviour>(ship));
    // No frame has run since the plane was made, so its goal is still unset and reads as nil in
    // the script. DropBomb is only checked to be callable, not called.
    EXPECT_EQ(
        Lua()
            .DoString("return string.format('%.0f %.0f %s %.0f %s', plane.rotateSpeed, plane.moveSpeed, "
                      "tostring(plane.moveTarget), ship.height, type(ship.DropBomb))",
                      "test")
            .ToString(),
        "80 5 nil 9 function");
}

}  // namespace
