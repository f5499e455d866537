// The melee weapon: reach edge to edge, the host's turn, one blow per firing with the optional blast, the
// knock-back gates and the chase's search.
#include <gtest/gtest.h>

#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/MeleeWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"

using namespace battletest;

namespace {

// Exercises a melee weapon on a friendly soldier against enemy units, calling its methods by hand
// in place of the unit's own logic. Soldier and Orc build the two sides, and a test then sets the
// blade's target before it asks about reach or fires. A firing begins with StartFire and needs
// Fire once per frame, with the clock stepped in between, until isFiring drops. Frames last a
// quarter second, which a float holds exactly, so durations such as 0.5 and 1 end on whole frames.
constexpr float kDt = 0.25f;

class MeleeWeaponTest : public BattleFixture {
protected:
    MeleeWeaponTest() { Tables(kCommonTables); }
    // A friendly soldier at `at` with a navigation agent of radius 0.5 and a blade of range 1 that deals 10.
    TestUnit Soldier(engine::Vector3 at = {}, std::function<void(MeleeWeapon&, WeaponAttr&)> more = {}) {
        // The extra setup runs after the defaults, so a test can override the range, the damage or
        // the turning speed.
        TestUnit s = Enlist(UnitSpec("soldier")
                                .Team(UnitTeam::Friend)
                                .At(at)
                                .Agent()
                                .Weapon<MeleeWeapon>("blade", [more](MeleeWeapon& w, WeaponAttr& a) {
                                    a.initRange = 1;
                                    Deals(w, a, 10);
                                    a.initAimRotateSpeed = 180;
                                    if (more) more(w, a);
                                }));
        // The agent exists only once the unit is enlisted, so its radius is set afterwards. It is
        // the 0.5 that enters each reach below.
        s.go->GetComponent<engine::NavMeshAgent>()->SetRadius(0.5f);
        return s;
    }
    // With 1000 hit points an orc outlives the blows of 10 dealt in these tests, so hit counts are
    // not cut short by a death.
    TestUnit Orc(engine::Vector3 at, UnitTag tags = UnitTag::Land) {
        return Enlist(UnitSpec("orc").Team(UnitTeam::Enemy).Tags(tags).At(at).Hp(1000));
    }
    static MeleeWeapon& Blade(const TestUnit& u) { return *u.WeaponAs<MeleeWeapon>(); }
};

TEST_F(MeleeWeaponTest, ReachCountsBothBodiesAndTheRange) {
    struct Case {
        const char* body;
        std::function<void(engine::GameObject&)> give;
        float reach;  // 0.5 (the soldier) + the body + 1 (the range)
    };
    // The scaled agent counts 0.5 × 2 = 1, which gives 0.5 + 1 + 1 = 2.5. The last two cases add
    // the collider first and the navigation part second, so the agent or obstacle wins by its kind
    // and not by the order of adding.
    const Case cases[] = {
        {"nothing", [](engine::GameObject&) {}, 1.5f},
        {"an agent at scale 2",
         [](engine::GameObject& go) {
             go.AddComponent<engine::NavMeshAgent>()->SetRadius(0.5f);
             go.transform()->SetLocalScale({2, 2, 2});
         },
         2.5f},
        {"an obstacle",
         [](engine::GameObject& go) { go.AddComponent<engine::NavMeshObstacle>()->SetRadius(0.7f); }, 2.2f},
        {"a sphere",
         [](engine::GameObject& go) { go.AddComponent<engine::SphereCollider>()->SetRadius(0.4f); }, 1.9f},
        {"a box counts its whole x size",
         [](engine::GameObject& go) {
             go.AddComponent<engine::BoxCollider>()->SetSize({3, 1, 1});
         },
         4.5f},
        {"an agent before a box",
         [](engine::GameObject& go) {
             go.AddComponent<engine::BoxCollider>()->SetSize({3, 1, 1});
             go.AddComponent<engine::NavMeshAgent>()->SetRadius(0.25f);
         },
         1.75f},
        {"an obstacle before a sphere",
         [](engine::GameObject& go) {
             go.AddComponent<engine::SphereCollider>()->SetRadius(2);
             go.AddComponent<engine::NavMeshObstacle>()->SetRadius(0.1f);
         },
         1.6f},
    };
    TestUnit soldier = Soldier();
    MeleeWeapon& blade = Blade(soldier);
    for (const Case& c : cases) {
        TestUnit orc = Orc({0, 3, c.reach});  // heights do not count
        c.give(*orc.go);
        blade.target = orc.unit->unitId;
        EXPECT_TRUE(blade.CheckTarget()) << c.body;
        // One hundredth beyond the reach must already fail, so the two checks together fix the
        // boundary from both sides.
        orc.go->transform()->SetPosition({0, 0, c.reach + 0.01f});
        EXPECT_FALSE(blade.CheckTarget()) << c.body;
        // The orc is switched off and not removed, and the next case sets a new target.
        orc.go->SetActive(false);
    }
    EXPECT_EQ(blade.hostRaduis, 0.5f);
}

TEST_F(MeleeWeaponTest, AimTurnsTheHostUntilTheCosineReachesAimDir) {
    TestUnit soldier = Soldier();
    MeleeWeapon& blade = Blade(soldier);
    // At 180 degrees per second a frame of 0.25 s turns the host by 45 degrees.
    clock.Step(kDt);  // the first frame has no time
    clock.Step(kDt);  // steps of 45 degrees
    // The point lies 90 degrees to the side, so the first call turns to 45 and reports that it is
    // not there yet. The second call completes the turn, and the point's height of 5 makes no
    // difference.
    EXPECT_FALSE(blade.Aim(engine::Vector3{10, 0, 0}));
    EXPECT_NEAR(soldier.go->transform()->eulerAngles().y, 45, 1e-3f);
    EXPECT_TRUE(blade.Aim(engine::Vector3{10, 5, 0}));
    blade.aimDir = 0.7f;  // about 45 degrees either side
    // The host faces 90 degrees and the point lies at 180, so one step reaches 135. The remaining
    // 45 degrees have a cosine of 0.707, just over the 0.7 set above.
    EXPECT_TRUE(blade.Aim(engine::Vector3{0, 0, -10})) << "45 degrees short of it: cos 0.707";
    EXPECT_NEAR(soldier.go->transform()->eulerAngles().y, 135, 1e-3f);
    const engine::Quaternion facing = soldier.go->transform()->rotation();
    // A point straight above has no horizontal direction, so Aim must report success and leave the
    // rotation exactly as it was.
    EXPECT_TRUE(blade.Aim(engine::Vector3{0, 9, 0})) << "straight above: nothing to turn";
    EXPECT_EQ(soldier.go->transform()->rotation(), facing);
}

TEST_F(MeleeWeaponTest, OneBlowPerFiringAtTheActionMomentWithTheBlast) {
    Bullets({"slash"});
    TestUnit soldier = Soldier({}, [](MeleeWeapon& w, WeaponAttr& a) {
        // The firing lasts 1 s, four frames, and the blow is due at 0.5 s, in the middle of it.
        w.fireDuration = 1;
        w.fireActionTime = 0.5f;
        w.impact = "slash";
        w.m_canBomb = true;
        w.m_bombMask = engine::LayerMask::GetMask({"Enemy"});
        a.initExploseRange = 2;
    });
    // The blast of radius 2 must take in the first two orcs and miss the one 6 away. Only the
    // first is the target, so it alone also takes the blow.
    TestUnit orc = Orc({0, 0, 1.5f});
    TestUnit beside = Orc({1.5f, 0, 1.5f});
    TestUnit far = Orc({0, 0, 6});
    // Orc builds a unit without a body, so each gets a box for the layer-masked blast to meet.
    for (const TestUnit* u : {&orc, &beside, &far})
        u->go->AddComponent<engine::BoxCollider>();
    MeleeWeapon& blade = Blade(soldier);
    blade.target = orc.unit->unitId;
    clock.Step(kDt);
    blade.StartFire();
    EXPECT_FALSE(blade.fired);
    // Four frames should be enough, and the cap of six keeps a firing that never ends from hanging
    // the test.
    for (int i = 0; i < 6 && blade.isFiring; ++i) {
        blade.Fire();
        clock.Step(kDt);
    }
    EXPECT_FALSE(blade.isFiring);
    EXPECT_EQ(HitsOn(orc), 2) << "the blast and the blow";
    EXPECT_EQ(HitsOn(beside), 1);
    EXPECT_EQ(HitsOn(far), 0);
    // Fire is called again after the action moment, yet just one effect may appear, which shows
    // that the blow does not repeat within a firing.
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns.records()[0].position, (engine::Vector3{0, 0, 1})) << "one unit ahead of the host";

    // An action moment after the end of the firing strikes nothing.
    blade.fireActionTime = 2;
    // The same blade fires again with its moment at 2 s in a firing of 1 s. The total must stay at
    // 2, the hits of the first round.
    blade.StartFire();
    for (int i = 0; i < 6 && blade.isFiring; ++i) {
        blade.Fire();
        clock.Step(kDt);
    }
    EXPECT_EQ(HitsOn(orc), 2);
}

TEST_F(MeleeWeaponTest, ACombosRollEveryFrameAndSkipsTheCooldown) {
    TestUnit soldier = Soldier({}, [](MeleeWeapon& w, WeaponAttr& a) {
        a.initFireRate = 5;
        w.fireDuration = 0.5f;
    });
    // A rate of 0.5 makes a roll of 10 out of 100 a combo and a roll of 80 none.
    soldier.attr->comboRate = 0.5f;
    TestUnit orc = Orc({0, 0, 1});
    MeleeWeapon& blade = Blade(soldier);
    blade.target = orc.unit->unitId;
    clock.Step(kDt);
    blade.StartFire();
    // One roll is scripted for each Fire call below. The first two fail and the third succeeds, so
    // the outcome rests on the roll of the frame in which the firing ends.
    rng.Script({Draw::Int(0, 100, 80), Draw::Int(0, 100, 80), Draw::Int(0, 100, 10)});
    blade.Fire();
    clock.Step(kDt);
    blade.Fire();
    clock.Step(kDt);
    blade.Fire();  // the firing ends in this frame, whose roll is a combo
    EXPECT_FALSE(blade.isFiring);
    // The last firing is put far in the past, so the cooldown counts as over and the weapon is
    // ready at once.
    EXPECT_EQ(blade.lastFireTime, -999);
    EXPECT_TRUE(blade.IsStateValid());
}

TEST_F(MeleeWeaponTest, KnockBackOnlyHitsLandUnitsWeakerThanTheBlowAndNotFarOutWithTheLimit) {
    struct Case {
        const char* name;
        int hitBack, defendHitBack;
        UnitTag tags;
        bool hitLimit;
        BattleMode mode;
        float hostAt;       // distance of the host from the origin
        BuffType expected;  // Stun: none
    };
    // A knock-back needs hitBack above the unit's defence: 2 against 1 pushes, 1 against 1 does
    // not. The distance limit includes 12 itself, applies only with hitLimit set, and holds in
    // Challenge and ClimbTower but not in Pvp.
    const Case cases[] = {
        {"short", 1, 0, UnitTag::Land, false, BattleMode::Challenge, 0, BuffType::HitBack1},
        {"long", 2, 1, UnitTag::Land, false, BattleMode::Challenge, 0, BuffType::HitBack2},
        {"a defence as strong as the blow", 1, 1, UnitTag::Land, false, BattleMode::Challenge, 0,
         BuffType::Stun},
        {"a flyer", 1, 0, UnitTag::Air, false, BattleMode::Challenge, 0, BuffType::Stun},
        {"no knock-back", 0, 0, UnitTag::Land, false, BattleMode::Challenge, 0, BuffType::Stun},
        {"beyond the limit", 1, 0, UnitTag::Land, true, BattleMode::Challenge, 13, BuffType::Stun},
        {"at the limit", 1, 0, UnitTag::Land, true, BattleMode::Challenge, 12, BuffType::HitBack1},
        {"beyond it in a climb", 1, 0, UnitTag::Land, true, BattleMode::ClimbTower, 13, BuffType::Stun},
        {"beyond it where it does not hold", 1, 0, UnitTag::Land, true, BattleMode::Pvp, 13,
         BuffType::HitBack1},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        TestUnit soldier = Soldier({0, 0, c.hostAt}, [&c](MeleeWeapon& w, WeaponAttr&) {
            w.hitBack = c.hitBack;
            w.m_hitLimit = c.hitLimit;
        });
        // The orc stands (3, 0, 4) from the host, a distance of 5, so the direction is (0.6, 0,
        // 0.8) wherever the host is placed.
        TestUnit orc = Orc({3, 0, c.hostAt + 4}, c.tags);
        orc.attr->defendHitBack = c.defendHitBack;
        buffs.Clear();
        // The blow is dealt directly, without a firing. At 5 units the orc is out of reach, but
        // DamageTarget itself does not ask about that.
        Blade(soldier).DamageTarget(orc.unit->unitId);
        // The hit must land in every case; the gates withhold the push and not the damage.
        EXPECT_EQ(HitsOn(orc), 1) << c.name;
        // Stun serves here as the mark for no buff at all, so the record list has to be empty.
        if (c.expected == BuffType::Stun) {
            EXPECT_EQ(buffs.size(), 0u) << c.name;
        } else {
            ASSERT_EQ(buffs.size(), 1u) << c.name;
            EXPECT_EQ(buffs.records()[0].type, int32_t(c.expected)) << c.name;
            // The short push lasts 0.5 s and the long one 1 s.
            EXPECT_EQ(buffs.records()[0].duration, c.expected == BuffType::HitBack1 ? 0.5f : 1.f) << c.name;
            const auto knock = orc.buffs->GetBuff(c.expected);
            ASSERT_NE(knock, nullptr) << c.name;
            // The push direction travels in the buff's arguments, so it is read from the buff on
            // the unit and not from the record.
            const engine::Vector3 v = knock->args->valueVector;
            EXPECT_NEAR(v.x, 0.6f, 1e-5f) << "the horizontal direction from the host to the unit";
            EXPECT_NEAR(v.z, 0.8f, 1e-5f);
        }
        soldier.go->SetActive(false);
        orc.go->SetActive(false);
    }
}

TEST_F(MeleeWeaponTest, TheChaseKeepsALiveTargetAndSearchesWithinItsOwnRadius) {
    TestUnit soldier = Soldier();
    MeleeWeapon& blade = Blade(soldier);
    TestUnit away = Orc({0, 0, 20});
    EXPECT_FALSE(blade.SerachEnemy()) << "20 is beyond the search range of 5";
    EXPECT_FALSE(blade.MeeleCanFire());
    // At 4 the orc is inside the search range of 5 but outside the blade's reach of 0.5 + 1 = 1.5,
    // so only the wider search can find it.
    away.go->transform()->SetPosition({0, 0, 4});
    EXPECT_TRUE(blade.SerachEnemy());
    away.go->transform()->SetPosition({0, 0, 20});
    EXPECT_TRUE(blade.SerachEnemy()) << "a live target is kept however far";
    EXPECT_EQ(blade.target, away.unit->unitId);
    EXPECT_FALSE(blade.MeeleCanFire()) << "out of reach, and nothing within the search range";
    // The distance of 4.5 separates the two searches: within 5 for the chase, but too far for the
    // base search with its range of 1.
    away.go->transform()->SetPosition({0, 0, 4.5f});
    EXPECT_TRUE(blade.MeeleCanFire()) << "found within searchRange";
    EXPECT_FALSE(blade.CanFire()) << "the base search uses the weapon's range";
}

}  // namespace
