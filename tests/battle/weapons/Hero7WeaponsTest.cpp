// Hero 7's blades: the ship rule, the plain blow's hidden spell and never-critical hit, the sure critical
// blow and its trigger, the full-moon slash and the invincible chain of dashes; each follow-up's damage.
#include <gtest/gtest.h>

#include "battle/attributes/Attr.h"
#include "battle/attributes/WuDiZhanWeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/projectiles/KindKit.h"
#include "battle/ships/UnitShip.h"
#include "battle/weapons/Hero7CritWeapon.h"
#include "battle/weapons/Hero7ManYueZhan.h"
#include "battle/weapons/Hero7NormalWeapon.h"
#include "battle/weapons/Hero7WuDiZhan.h"
#include "battle/weapons/Weapon129.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"

using namespace kindtest;

namespace {

// Builds one hero carrying four blades and a follow-up gun, then drives a blade by hand: the test
// sets target and cooldown, calls the weapon directly or steps the clock between Fire calls, and
// reads the outcome from recorded hits, spawned projectiles, buffs and the gun's damageDict. The
// follow-up is seen in two ways, as one more "bullet1" spawned and as the damage stored on the
// gun. The blades share the hero's attributes and buffs, so the tests also look at what a blow
// leaves behind on the hero.
constexpr float kDt = 0.05f;

class Hero7Test : public KindFixture {
protected:
    Hero7Test() {
        StartFight();
        Bullets({"bullet1"});
    }
    // Hero 7 at the origin: damage 20, critical damage 1.5, the commander upgrade, its four blades, the
    // follow-up gun (always triggering, damage rate 1) and its trail.
    TestUnit Hero7() {
        // One setup serves the four blades. It takes the base types, so the chain blade can run it
        // first and then fill in its own extra numbers.
        auto blade = [](MeleeWeapon& w, WeaponAttr& a) {
            a.initRange = 2;
            a.initFireRate = 3;
            a.initDamage = 5;
            a.initDamageRate = 0.5f;
            a.initExploseRange = 4;
            w.targetTag = UnitTag::Land;
            w.fireActionTime = 0.1f;
            w.fireDuration = 1;
        };
        // The order of the Weapon and Turret calls matters: the tests fetch the blades by index 0
        // to 3 and the gun by index 4, so inserting a weapon shifts those indices.
        TestUnit h = Enlist(
            UnitSpec("hero7")
                .Team(UnitTeam::Friend)
                .Agent()
                .WithAttr([](Attr& a) {
                    a.damage = 20;
                    a.critDamage = 1.5f;
                    a.activeCommander = true;
                })
                .Weapon<Hero7NormalWeapon>("normal", blade)
                .Weapon<Hero7CritWeapon>("crit", blade)
                .Weapon<Hero7ManYueZhan>("moon", blade)
                .Weapon<Hero7WuDiZhan, WuDiZhanWeaponAttr>("wudi",
                                                           [blade](Hero7WuDiZhan& w, WuDiZhanWeaponAttr& a) {
                                                               blade(w, a);
                                                               a.initBounceCount = 3;
                                                               a.initHideDuration = 4;
                                                               // Comes back at the end of the chain as the value of
                                                               // the CritRate buff on the hidden hero.
                                                               a.initCritRate = 0.5f;
                                                           })
                .Turret<Weapon129>("gun129",
                                   [](Weapon129& w, WeaponAttr& a) {
                                       a.initDamageRate = 1;
                                       w.triggerRate = 1;
                                   })
                .Child("hero7/trail"));
        h.go->GetComponent<engine::NavMeshAgent>()->SetRadius(0.5f);
        return h;
    }
    static Weapon129& Gun(const TestUnit& h) { return *h.WeaponAs<Weapon129>(4); }
    // The damage each hop of the last follow-up deals (0: the gun's own hit).
    static float FollowUpDamage(const TestUnit& h) {
        // Reads just the first entry, so the result stands for the whole follow-up only while the
        // hops share one damage value. An empty dictionary is reported as 0.
        const auto& dict = Gun(h).damageDict;
        return dict.empty() ? 0.f : dict.begin()->second;
    }
};

TEST_F(Hero7Test, NoBladeWithTheShipRuleTakesAShip) {
    TestUnit hero = Hero7();
    // Ship and orc stand on the same spot, 1.5 away and inside the blades' range of 2, so distance
    // cannot explain a different answer.
    TestUnit ship = Foe("ship", {0, 0, 1.5f});
    ship.go->AddComponent<UnitShip>();
    TestUnit orc = Foe("orc", {0, 0, 1.5f});
    // Index 1, the critical blade, is left out of the check.
    for (size_t i : {0u, 2u, 3u}) {
        Weapon& w = *hero.weapons[i];
        // Puts the last firing far beyond the 3 s cooldown, so a refused CanUse comes from the
        // target and not from the timing.
        w.lastFireTime = -100;
        w.target = ship.unit->GetUnitId();
        EXPECT_FALSE(w.CheckTarget()) << w.GetName();
        EXPECT_FALSE(w.CanUse(10, 10)) << w.GetName();
        w.target = orc.unit->GetUnitId();
        EXPECT_TRUE(w.CheckTarget()) << w.GetName();
        EXPECT_TRUE(w.CanUse(10, 10)) << w.GetName();
    }
}

TEST_F(Hero7Test, ThePlainBlowNeverCritsSkipsItsCooldownWhileHiddenAndFollowsUpWithTheGunsOwnHit) {
    TestUnit hero = Hero7();
    TestUnit orc = Foe("orc", {0, 0, 1.5f});
    // With a rate of 1 an ordinary critical roll would succeed, so a plain hit shows that the
    // blade suppresses it.
    hero.attr->critRate = 1;
    auto& w = *hero.WeaponAs<Hero7NormalWeapon>(0);
    clock.Step(kDt);
    // A baseline taken before the blow; the follow-up must add exactly one to it.
    const int hops = Spawned("bullet1");
    w.DamageTarget(orc.unit->GetUnitId());
    ASSERT_EQ(RecordsOn(orc).size(), 1u);
    EXPECT_FALSE(RecordsOn(orc)[0].isCrit);
    // The blow carries the hero's damage of 20; the blade's own 5 and its rate of 0.5 do not enter
    // into it.
    EXPECT_FLOAT_EQ(RecordsOn(orc)[0].amount, 20);
    EXPECT_EQ(hero.attr->critRate, 1) << "restored";
    EXPECT_EQ(Spawned("bullet1"), hops + 1);
    EXPECT_EQ(FollowUpDamage(hero), 0);
    // Starts the 3 s cooldown at this very moment. The clock then stands still, so the buff given
    // below is what turns the answer from false to true.
    w.lastFireTime = engine::Time::time();
    EXPECT_FALSE(w.IsStateValid());
    Weapon::GiveBuff(*hero.unit, BuffType::Hero7Hide, 2);
    EXPECT_TRUE(w.IsStateValid()) << "hidden: no cooldown";
    w.triggerType = WeaponTriggerType::NormalAttack;
    EXPECT_TRUE(w.IsStateValid()) << "the passive rule plays no part";
}

TEST_F(Hero7Test, TheCriticalBlowTriggersAtTheHerosRateAndAlwaysCrits) {
    TestUnit hero = Hero7();
    TestUnit orc = Foe("orc", {0, 0, 1.5f});
    // A rate of 0.3 becomes a threshold of 30 on the scripted roll, and the threshold itself
    // counts: 29 and 30 trigger, 31 does not.
    hero.attr->critRate = 0.3f;
    auto& w = *hero.WeaponAs<Hero7CritWeapon>(1);
    for (const auto& [roll, triggers] :
         std::vector<std::pair<int, bool>>{{29, true}, {30, true}, {31, false}}) {
        rng.Script({Draw::Int(0, 100, roll)});
        EXPECT_EQ(w.TryTrigger(), triggers) << roll;
    }
    // Ends the scripted rolls, so the blow may draw whatever it needs. With a rate of 0.3 restored
    // afterwards, the critical hit cannot be put down to the hero's own attribute being high.
    rng.Free();
    w.DamageTarget(orc.unit->GetUnitId());
    ASSERT_EQ(RecordsOn(orc).size(), 1u);
    EXPECT_TRUE(RecordsOn(orc)[0].isCrit);
    EXPECT_FLOAT_EQ(hero.attr->critRate, 0.3f) << "restored";
    // Worked out: 20 × (1.5 + 1) = 50.
    EXPECT_FLOAT_EQ(FollowUpDamage(hero), 20 * (1.5f + 1)) << "damage × (critDamage + Common.Crit)";
}

TEST_F(Hero7Test, TheFullMoonSlashStrikesAroundTheHeroOnceAndFollowsUpOnlyWhenItStruck) {
    TestUnit hero = Hero7();
    auto& w = *hero.WeaponAs<Hero7ManYueZhan>(2);
    // Steps the clock before Fire, so the frame that ends the firing is also the current time when
    // the loop exits. The lastFireTime check below depends on that order.
    const auto slash = [&] {
        w.StartFire();
        while (w.isFiring) {
            clock.Step(kDt);
            w.Fire();
        }
    };
    clock.Step(kDt);
    const int hops = Spawned("bullet1");
    slash();
    EXPECT_EQ(Spawned("bullet1"), hops) << "nobody within exploseRange: no follow-up";
    // Both stand 3 away, beyond the blade's range of 2 but within exploseRange 4, and in different
    // directions, so the slash must reach around the hero and not just ahead. The third, at 6, is
    // out of reach.
    TestUnit a = Foe("a", {0, 0, 3});
    TestUnit b = Foe("b", {3, 0, 0});
    TestUnit far = Foe("far", {0, 0, 6});
    // StartFire is called straight after the first slash, inside its cooldown: the readiness check
    // belongs to the caller and StartFire does not repeat it.
    slash();
    EXPECT_EQ(RecordsOn(a).size(), 1u);
    EXPECT_EQ(RecordsOn(b).size(), 1u);
    EXPECT_TRUE(RecordsOn(far).empty());
    EXPECT_EQ(Spawned("bullet1"), hops + 1);
    // Rate times hero damage, 20 × 0.5 = 10, without the blade's flat 5 that the chain's follow-up
    // adds.
    EXPECT_FLOAT_EQ(FollowUpDamage(hero), 20 * 0.5f);
    EXPECT_EQ(w.lastFireTime, engine::Time::time()) << "the cooldown counts from the last frame";
    EXPECT_FALSE(w.IsStateValid());
}

TEST_F(Hero7Test, TheInvincibleChainDashesToEachEnemyInHalfStrikesThenHidesTheHero) {
    TestUnit hero = Hero7();
    TestUnit e1 = Foe("e1", {0, 0, 3});
    TestUnit e2 = Foe("e2", {0, 0, 7});
    TestUnit e3 = Foe("e3", {0, 0, 10});
    auto& w = *hero.WeaponAs<Hero7WuDiZhan>(3);
    w.targetRule = TargetRule::Nearest;  // from e2, e3 (3 away) before e1 (4 away)
    engine::GameObject* trail = hero.Child("trail");
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->activeSelf()) << "hidden when enabled";
    auto* agent = hero.go->GetComponent<engine::NavMeshAgent>();
    clock.Step(kDt);
    // The first target is given by hand; the later ones are the weapon's own choice under the
    // Nearest rule.
    w.target = e1.unit->GetUnitId();
    ASSERT_TRUE(w.CheckTarget());
    w.StartFire();
    EXPECT_TRUE(hero.buffs->HasBuff(BuffType::Invincible));
    EXPECT_TRUE(trail->activeSelf());
    // The navigation agent is off for as long as the chain moves the hero, and must be on again
    // afterwards or the hero could no longer walk by it.
    EXPECT_FALSE(agent->enabled());
    const float start = engine::Time::time();
    std::vector<std::pair<float, std::string>> dashes;
    // The 10 s limit keeps a chain that never finishes from hanging the test.
    while (w.isFiring && engine::Time::time() - start < 10) {
        const int before = w.step;
        w.Fire();
        // A dash is recognised by step going from 1 to 2 within one Fire call; the target is read
        // at once, before the next search can replace it.
        if (before == 1 && w.step == 2)
            dashes.emplace_back(engine::Time::time() - start, w.TargetUnit()->GetName());
        clock.Step(kDt);
    }
    ASSERT_EQ(dashes.size(), 3u);
    EXPECT_EQ(dashes[0].second, "e1");
    EXPECT_EQ(dashes[1].second, "e2");
    EXPECT_EQ(dashes[2].second, "e3");
    // Half of fireDuration 1 is 0.5 s. Moments are seen only at frame boundaries, hence a
    // tolerance of one step.
    EXPECT_NEAR(dashes[1].first - dashes[0].first, 0.5f, kDt + 1e-4f) << "half a fireDuration";
    EXPECT_NEAR(dashes[2].first - dashes[1].first, 0.5f, kDt + 1e-4f);
    // Two steps of tolerance here, because the loop advances the clock once more after the Fire
    // call that ended the chain.
    EXPECT_NEAR(engine::Time::time() - start - dashes[2].first, 1, 2 * kDt + 1e-4f)
        << "the last strike: a whole one";
    EXPECT_NEAR(hero.go->transform()->position().z, 10, 1e-4f);
    for (const TestUnit* e : {&e1, &e2, &e3})
        EXPECT_EQ(RecordsOn(*e).size(), 1u);
    // Here the flat damage counts too: 20 × 0.5 + 5 = 15.
    EXPECT_FLOAT_EQ(FollowUpDamage(hero), 20 * 0.5f + 5);
    EXPECT_FALSE(hero.buffs->HasBuff(BuffType::Invincible));
    EXPECT_TRUE(hero.buffs->HasBuff(BuffType::Hero7Hide));
    EXPECT_FLOAT_EQ(hero.buffs->GetMaxBuffValue(BuffType::CritRate), 0.5f);
    EXPECT_FALSE(trail->activeSelf());
    EXPECT_TRUE(agent->enabled());
}

TEST_F(Hero7Test, ALoneEnemyIsStruckAgainAndACutChainLeavesTheHeroVulnerable) {
    TestUnit hero = Hero7();
    TestUnit lone = Foe("lone", {0, 0, 3});
    auto& w = *hero.WeaponAs<Hero7WuDiZhan>(3);
    clock.Step(kDt);
    w.target = lone.unit->GetUnitId();
    w.StartFire();
    // A full chain lasts 0.5 + 0.5 + 1 = 2 s, about 40 frames, so 100 is ample and still bounds
    // the loop.
    for (int i = 0; i < 100 && w.isFiring; ++i) {
        w.Fire();
        clock.Step(kDt);
    }
    EXPECT_EQ(RecordsOn(lone).size(), 3u) << "bounceCount strikes on the one enemy";
    w.target = lone.unit->GetUnitId();
    w.StartFire();
    w.Fire();
    ASSERT_TRUE(hero.buffs->HasBuff(BuffType::Invincible));
    // Deactivating the weapon's object in mid-chain must undo what StartFire set up:
    // invincibility, the visible trail and the disabled agent.
    w.gameObject()->SetActive(false);
    EXPECT_FALSE(w.isFiring);
    EXPECT_FALSE(hero.buffs->HasBuff(BuffType::Invincible)) << "the 100 s invincibility ends with the chain";
    EXPECT_FALSE(hero.Child("trail")->activeSelf());
    EXPECT_TRUE(hero.go->GetComponent<engine::NavMeshAgent>()->enabled());
}

}  // namespace
