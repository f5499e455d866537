// The skill weapons of heroes 1 to 4: the shield and its burst, the armed critical lob, the burn and the walk
// home, the flat sweeping shot and the heat weapon.
#include <gtest/gtest.h>

#include "battle/attributes/Attr.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/DirLineProjectile.h"
#include "battle/projectiles/KindKit.h"
#include "battle/shields/Shield.h"
#include "battle/weapons/HeatWeapon.h"
#include "battle/weapons/Hero1ShieldBreakWeapon.h"
#include "battle/weapons/Hero2CritWeapon.h"
#include "battle/weapons/Hero3BurningWeapon.h"
#include "battle/weapons/Hero3DirWeapon.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"

using namespace kindtest;

namespace {

// Each test builds a hero or tower with one skill weapon, puts enemies at chosen distances and
// calls the weapon's own methods by hand instead of waiting for an attack loop. Time moves only
// when a test steps or runs the clock, so cooldowns, rolls and durations are checked on either
// side of their limits. Results are read from the shared damage records, the spawn counters and
// the log. Those outlast a loop pass, so looping tests clear them or take a baseline first, and
// remove their units afterwards.
constexpr float kDt = 0.1f;

// A friendly hero at the origin with skill numbers, damage 20 and the given weapons.
UnitSpec Hero(std::vector<float> skill1, std::vector<float> skill2 = {}) {
    // The lists are captured by value, so the callback does not depend on parameters that end with
    // this call. A later WithAttr adds to the one here, which leaves damage at 20 unless it is set
    // again.
    return UnitSpec("hero")
        .Team(UnitTeam::Friend)
        .Tags(UnitTag::Land)
        .WithAttr([](Attr& a) { a.damage = 20; })
        .Also([skill1, skill2](engine::GameObject& go) {
            auto* h = go.AddComponent<HeroAttr>();
            h->skill1Args = skill1;
            h->skill2Args = skill2;
        });
}

class HeroSkillTest : public KindFixture {};

// ---- hero 1 ----

TEST_F(HeroSkillTest, TheShieldReturnsStrictlyAfterItsOwnCooldownWhateverTheSpeedAndArmsTheValue) {
    // The skill list reads as cooldown 10 s, then shield value 50. Speed 2 is there to show that
    // it does not shorten the cooldown.
    TestUnit hero =
        Enlist(Hero({10, 50}).WithAttr([](Attr& a) { a.speed = 2; }).Weapon<Hero1ShieldWeapon>("shield"));
    auto& w = *hero.WeaponAs<Hero1ShieldWeapon>();
    // The cases below write lastFireTime as a negative age, which equals the time elapsed only
    // while the clock still reads 0.
    ASSERT_EQ(engine::Time::time(), 0);
    EXPECT_TRUE(w.CheckTarget());
    EXPECT_TRUE(w.Aim({100, 0, 100}));
    struct Case {
        float after;
        bool valid;
    };
    // Exactly 10 s is still refused because the comparison is strict; 10.05 s is the first case
    // that passes.
    for (const Case c : {Case{5, false}, Case{10, false}, Case{10.05f, true}}) {
        w.lastFireTime = -c.after;
        EXPECT_EQ(w.CanUse(0, 0), c.valid) << c.after << " s after the last frame";
        // Checked in the refused cases too: the hero becomes the target whether or not the
        // cooldown has passed.
        EXPECT_EQ(w.target, hero.unit->GetUnitId()) << "the hero is its own target";
    }
    // Without this, the shield found after StartFire could have been there from the start.
    ASSERT_EQ(hero.go->GetComponent<Shield>(), nullptr);
    w.StartFire();
    Shield* shield = hero.go->GetComponent<Shield>();
    ASSERT_NE(shield, nullptr) << "added when missing";
    EXPECT_EQ(shield->value, 50);
    EXPECT_EQ(shield->recover, 0);
}

TEST_F(HeroSkillTest, AShortSkillListLeavesTheShieldSilentAndIsWrittenOnce) {
    TestUnit hero = Enlist(Hero({10}).Weapon<Hero1ShieldWeapon>("shield"));
    auto& w = *hero.WeaponAs<Hero1ShieldWeapon>();
    // 12 s is longer than the 10 s cooldown, so the cooldown cannot explain why no shield appears.
    clock.RunFor(12, 0.25f);
    ASSERT_TRUE(w.IsStateValid());
    w.StartFire();
    EXPECT_EQ(hero.go->GetComponent<Shield>(), nullptr);
    // Built without the Hero helper, so no skill list is given at all and even the first entry is
    // missing.
    TestUnit bare = Enlist(UnitSpec("bare").Team(UnitTeam::Friend).Weapon<Hero1ShieldWeapon>("shield"));
    EXPECT_FALSE(bare.WeaponAs<Hero1ShieldWeapon>()->IsStateValid());
    EXPECT_FALSE(bare.WeaponAs<Hero1ShieldWeapon>()->IsStateValid());
    // The hero's list runs out at index 1 and the bare unit's at index 0. Asking the bare unit
    // twice must still leave a single line for its index.
    EXPECT_EQ(log.Count("skill1Args[1]"), 1);
    EXPECT_EQ(log.Count("skill1Args[0]"), 1);
}

TEST_F(HeroSkillTest, ReArmingAHoldingShieldBurstsOnTheGroundUnitsAroundTheHero) {
    Bullets({"shieldcrack"});
    struct Case {
        float rate;
        int hits;
    };
    // Rate 0.5 gives 20 × 0.5 × 1 = 10 damage and one crack effect. Rate 0 must give neither, even
    // though the shield breaks in the same way.
    for (const Case c : {Case{0.5f, 1}, Case{0, 0}}) {
        TestUnit hero = Enlist(Hero({1, 30}).Weapon<Hero1ShieldBreakWeapon>(
            "shield", [c](Hero1ShieldBreakWeapon& w, WeaponAttr&) { w.brokenDamageRate = c.rate; }));
        // The hit at 4 and the miss at 6 put the edge of the burst between them. The flier at 2 is
        // nearer than both, so only its tag can spare it.
        TestUnit near = Foe("near", {0, 0, 4});
        TestUnit far = Foe("far", {0, 0, 6});
        TestUnit flier = Foe("flier", {0, 0, 2}, UnitTag::Air);
        auto& w = *hero.WeaponAs<Hero1ShieldBreakWeapon>();
        damage.Clear();
        // The spawn counter keeps running from one case to the next, so the effects are compared
        // with this baseline.
        const int cracks = Spawned("shieldcrack");
        w.StartFire();
        EXPECT_TRUE(damage.records().empty()) << "the first shield breaks nothing";
        // The first shield still holds at this point, and putting a new one over it is what sets
        // off the burst.
        w.StartFire();
        ASSERT_EQ(RecordsOn(near).size(), size_t(c.hits)) << "rate " << c.rate;
        EXPECT_TRUE(RecordsOn(far).empty());
        EXPECT_TRUE(RecordsOn(flier).empty());
        if (c.hits) EXPECT_FLOAT_EQ(RecordsOn(near)[0].amount, 10) << "20 × 0.5 × attack 1";
        EXPECT_EQ(Spawned("shieldcrack") - cracks, c.hits);
        // Units left behind would stand in the burst of the next case, which uses the same
        // positions.
        for (const TestUnit& u : {hero, near, far, flier})
            Leave(u);
    }
}

TEST_F(HeroSkillTest, TheBurstLeavesTheHerosEventWithItsWeapon) {
    // Rate 1 and an orc at distance 2 make a leftover handler visible: it would record damage on
    // the orc.
    TestUnit hero = Enlist(Hero({1, 30}).Weapon<Hero1ShieldBreakWeapon>(
        "shield", [](Hero1ShieldBreakWeapon& w, WeaponAttr&) { w.brokenDamageRate = 1; }));
    TestUnit orc = Foe("orc", {0, 0, 2});
    engine::Object::Destroy(hero.WeaponAs<Hero1ShieldBreakWeapon>()->gameObject());
    // The step lets the destruction take effect before the event is raised.
    clock.Step(kDt);
    hero.unit->OnShieldBroken.Raise();
    EXPECT_TRUE(RecordsOn(orc).empty());
}

// ---- hero 2 ----

class Hero2Test : public HeroSkillTest {
protected:
    // The main gun (reload 2 s at the start) and the critical lob (own reload 5 s), chance 0.2, extra 7.
    TestUnit Hero2(float mainReload) {
        // The order of the turrets matters: the tests take weapon 0 as the main gun and weapon 1
        // as the critical lob.
        return Enlist(
            Hero({0.2f, 7})
                .Turret("main", [](RangeWeapon&, WeaponAttr& a) { GunNumbers{.reloadTime = 2}.ApplyTo(a); })
                .Turret<Hero2CritWeapon>("crit", [](Hero2CritWeapon& w, WeaponAttr& a) {
                    GunNumbers{.range = 50, .fireRate = 0, .reloadTime = 5}.ApplyTo(a);
                    Deals(w, a, 1);
                }));
    }
};

TEST_F(Hero2Test, TheArmingRollRunsOncePerOwnReloadScaledByTheMainWeapons) {
    for (const float mainReload : {2.f, 1.f}) {
        TestUnit hero = Hero2(mainReload);
        auto& w = *hero.WeaponAs<Hero2CritWeapon>(1);
        w.weaponAttr->reloadTime = 5;
        w.mainWeaponAttr->reloadTime = mainReload;
        // The lob's own 5 s is scaled by the main gun's present reload over its starting 2 s: a
        // reload of 2 gives 5 s, a reload of 1 gives 2.5 s.
        const float period = 5 * mainReload / 2;
        EXPECT_FLOAT_EQ(w.CheckPeriod(), period);
        clock.Step(kDt);
        // Starts the period at a known moment, so that the runs below end just before and just
        // after its limit.
        w.lastCheckTime = engine::Time::time();
        // From here a draw has to be scripted, which is how a roll made too early would show
        // itself.
        rng.Strict();
        clock.RunFor(period - 0.2f, kDt);
        EXPECT_FALSE(w.IsStateValid()) << "within the period: no roll";
        clock.RunFor(0.5f, kDt);
        // The chance 0.2 becomes a threshold of 20, and the draw must be below it: 20 fails here
        // and 19 arms the weapon further down.
        rng.Script({Draw::Int(0, 100, 20)});
        EXPECT_FALSE(w.IsStateValid()) << "20 is not below 0.2 × 100";
        EXPECT_FALSE(w.IsStateValid()) << "no second roll in the same period";
        // The period counts from the failed roll, so a whole one must pass again before the next
        // draw.
        clock.RunFor(period + 0.1f, kDt);
        rng.Script({Draw::Int(0, 100, 19)});
        EXPECT_TRUE(w.IsStateValid());
        EXPECT_TRUE(w.IsStateValid()) << "armed until it shoots";
        // The script covers the arming rolls only; the shot itself may draw freely.
        rng.Free();
        w.Fire();
        EXPECT_FALSE(w.isValid);
        Leave(hero);
    }
}

TEST_F(Hero2Test, TheCriticalShotBorrowsTheMainTargetOnlyWithinTheAlertRanges) {
    TestUnit hero = Hero2(2);
    TestUnit far = Foe("far", {0, 0, 30});
    TestUnit near = Foe("near", {0, 0, 8});
    auto& w = *hero.WeaponAs<Hero2CritWeapon>(1);
    // Arms the lob directly, since this test is about targets and not about the roll.
    w.isValid = true;
    hero.weapons[0]->target = far.unit->GetUnitId();
    // The main gun's target at 30 lies within 40, so it is taken over although another enemy
    // stands at 8.
    EXPECT_TRUE(w.CanUse(40, 0));
    EXPECT_EQ(w.target, far.unit->GetUnitId()) << "within alertRange1 of the hero";
    EXPECT_TRUE(w.CanUse(10, 10));
    EXPECT_EQ(w.target, near.unit->GetUnitId()) << "beyond both: a search of its own";
    Leave(near);
    // The enemy at 30 is inside the lob's own range of 50, yet it is refused: the search keeps to
    // the alert ranges of 10.
    EXPECT_FALSE(w.CanUse(10, 10));
    damage.Clear();
    w.DamageTarget(far.unit->GetUnitId());
    ASSERT_EQ(RecordsOn(far).size(), 1u);
    EXPECT_FLOAT_EQ(RecordsOn(far)[0].amount, 27) << "20 × 1 + 7";
}

// ---- hero 3 ----

TEST_F(HeroSkillTest, TheBurnHitsWithinItsSkillRadiusWhateverTheRangeThenWalksHome) {
    Ground(40);
    // The second skill list holds the burn radius 6 and its damage 15. The enemies stand 5.5 and
    // 6.5 from the hero, one on each side of that radius.
    TestUnit hero = Enlist(Hero({}, {6, 15})
                               .At({5, 0, 0})
                               .Agent(10)
                               .Also([](engine::GameObject& go) {
                                   // Home lies 5 units from where the hero stands, so there is a
                                   // real walk after the burn.
                                   go.AddComponent<BaseBehaviour>()->SetVariable("initPosition",
                                                                                 engine::Vector3(0, 0, 0));
                               })
                               .Weapon<Hero3BurningWeapon>("burn", [](Hero3BurningWeapon& w, WeaponAttr& a) {
                                   // A range of 1 would reach neither enemy, so a hit at 5.5 can
                                   // only come from the skill radius.
                                   a.initRange = 1;
                                   w.targetTag = UnitTag::Land;
                                   w.fireActionTime = 0.2f;
                                   w.fireDuration = 0.5f;
                               }));
    TestUnit in = Foe("in", {5, 0, 5.5f});
    TestUnit out = Foe("out", {5, 0, 6.5f});
    auto& w = *hero.WeaponAs<Hero3BurningWeapon>();
    clock.Step(kDt);
    w.StartFire();
    w.Fire();
    EXPECT_TRUE(RecordsOn(in).empty()) << "before the action moment";
    clock.RunFor(0.2f, kDt);
    w.Fire();
    ASSERT_EQ(RecordsOn(in).size(), 1u);
    EXPECT_FLOAT_EQ(RecordsOn(in)[0].amount, 15);
    EXPECT_TRUE(RecordsOn(out).empty());
    // Together with the 0.2 s above this makes 0.5 s, the fire duration, after which Fire turns
    // the hero for home.
    clock.RunFor(0.3f, kDt);
    w.Fire();
    EXPECT_TRUE(w.isGohome);
    EXPECT_EQ(w.lastFireTime, engine::Time::time()) << "the cooldown counts from the turn for home";
    // Fire has to be called on each step to carry the walk on. The cap of 40 steps, 4 s, keeps a
    // hero that never arrives from hanging the test.
    for (int i = 0; i < 40 && w.isFiring; ++i) {
        clock.Step(kDt);
        w.Fire();
    }
    EXPECT_FALSE(w.isFiring);
    EXPECT_LT(engine::Vector3::HorizontalDistance(hero.go->transform()->position(), {}), 0.6f);
    EXPECT_EQ(RecordsOn(in).size(), 1u) << "one burn a firing";
}

TEST_F(HeroSkillTest, TheBurnEndsAtItsDurationWithoutAHomeAndWithinItsLimitWithAnUnreachableOne) {
    Ground(40);
    struct Case {
        const char* what;
        bool home;
        float endsBy;
    };
    for (const Case c : {Case{"no home point", false, 0.5f},
                         Case{"a home it never reaches", true, 0.5f + Hero3BurningWeapon::kGoHomeLimit}}) {
        // The agent value 0 keeps the hero where it is, so in the second case only the time limit
        // can end the firing.
        UnitSpec spec = Hero({}, {1, 1})
                            .At({5, 0, 0})
                            .Agent(0)
                            .Weapon<Hero3BurningWeapon>(
                                "burn", [](Hero3BurningWeapon& w, WeaponAttr&) { w.fireDuration = 0.5f; });
        if (c.home)
            spec.Also([](engine::GameObject& go) {
                go.AddComponent<BaseBehaviour>()->SetVariable("initPosition", engine::Vector3(0, 0, 0));
            });
        TestUnit hero = Enlist(spec);
        auto& w = *hero.WeaponAs<Hero3BurningWeapon>();
        clock.Step(kDt);
        const float start = engine::Time::time();
        w.StartFire();
        while (w.isFiring && engine::Time::time() - start < 30) {
            w.Fire();
            // No step is taken after the firing ends, so the clock still shows the moment of the
            // Fire that ended it.
            if (w.isFiring) clock.Step(kDt);
        }
        EXPECT_FALSE(w.isFiring) << c.what;
        // Both bounds are needed: the upper one catches a firing that overruns, the lower one a
        // firing that gives up early. The slack covers the 0.1 s steps.
        EXPECT_LE(engine::Time::time() - start, c.endsBy + 2 * kDt) << c.what;
        EXPECT_GE(engine::Time::time() - start, c.endsBy - kDt) << c.what;
        Leave(hero);
    }
}

// ---- hero 3's sweep and hero 4's heat ----

TEST_F(HeroSkillTest, TheSweepFliesFlatAsABladeAndDealsItsSkillNumber) {
    Bullets({"bullet1"});
    TestUnit tower = Tower<Hero3DirWeapon>({}, [](engine::GameObject& go) {
        go.AddComponent<HeroAttr>()->skill1Args = {2, 33};
    });
    auto& w = Gun<Hero3DirWeapon>(tower);
    EXPECT_EQ(w.bulletType, &BulletKind::Of<DirLineProjectile>());
    // The difference is (3, -5, 4). The height is dropped and the rest is not normalised, which
    // leaves (3, 0, 4).
    EXPECT_EQ(w.GetLaunchVelocity({1, 5, 1}, {4, 0, 5}), engine::Vector3(3, 0, 4));
    TestUnit orc = Foe("orc", {0, 0, 6});
    auto* blade = Shoot<DirLineProjectile>(w, {0, 0, 6});
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->raduis, 1);
    EXPECT_EQ(blade->lifeTime, 2);
    w.DamageTarget(orc.unit->GetUnitId());
    // The last record is the one from the direct call, whatever the blade may have recorded before
    // it.
    ASSERT_FALSE(RecordsOn(orc).empty());
    EXPECT_FLOAT_EQ(RecordsOn(orc).back().amount, 33);
}

TEST_F(HeroSkillTest, TheHeatWeaponDealsItsRateFlatAndChargesAfterThreeQuietSeconds) {
    Bullets({"bullet1", "hero4skill1"});
    TestUnit tower = Tower<HeatWeapon>([](HeatWeapon& w, WeaponAttr& a) {
        // A fire duration of 100 s outlasts the whole schedule below, so the firing cannot end in
        // the middle of it.
        a.initDamageRate = 40;
        a.initFireRate = 5;
        w.fireDuration = 100;
    });
    // Large on purpose: if the hero's damage scaled the rate of 40, the record would be far from
    // 40.
    tower.attr->damage = 1000;
    auto& w = Gun<HeatWeapon>(tower);
    TestUnit orc = Foe("orc", {0, 0, 6});
    EXPECT_TRUE(w.Aim()) << "no turning";
    clock.Step(kDt);
    w.DamageTarget(orc.unit->GetUnitId());
    ASSERT_EQ(RecordsOn(orc).size(), 1u);
    EXPECT_FLOAT_EQ(RecordsOn(orc)[0].amount, 40) << "not scaled by the hero's damage";
    w.StartFire();
    const float t0 = w.lastFireTime = engine::Time::time();
    int charges = 0;
    struct Step {
        float at;  // seconds since the last volley
        int charges;
        int volleys;
    };
    const int volleysBefore = Spawned("bullet1");
    // Fire is called once a row, so the charges rise one at a time after 3 s of quiet. At 5.05 s
    // the fire rate of 5 has passed, and the same call adds the third charge and the volley. At
    // 5.15 s neither count moves, because the volley has started a new quiet time.
    for (const Step s :
         {Step{2.9f, 0, 0}, Step{3.2f, 1, 0}, Step{3.5f, 2, 0}, Step{5.05f, 3, 1}, Step{5.15f, 3, 1}}) {
        // The row times count from t0, so each run covers only what is left up to that row.
        clock.RunFor(t0 + s.at - engine::Time::time(), 0.05f);
        w.Fire();
        charges = Spawned("hero4skill1");
        EXPECT_EQ(charges, s.charges) << s.at;
        EXPECT_EQ(Spawned("bullet1") - volleysBefore, s.volleys) << s.at;
    }
}

}  // namespace
