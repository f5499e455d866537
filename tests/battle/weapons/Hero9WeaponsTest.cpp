// Hero 9's weapons: the two support skills' readiness and silence, the inspiration at full and half
// strength, the protection of the most wounded, and the inspired strikes of the main gun and the crystal.
#include <gtest/gtest.h>

#include "battle/attributes/Attr.h"
#include "battle/attributes/GuangMingBiHuWeaponAttr.h"
#include "battle/attributes/XinLingQiShiWeaponAttr.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/projectiles/KindKit.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Hero9CrystalWeapon.h"
#include "battle/weapons/Hero9GuangMingBiHu.h"
#include "battle/weapons/Hero9Inspiration.h"
#include "battle/weapons/Hero9MainWeapon.h"
#include "battle/weapons/Hero9XinLingQiShi.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

using namespace kindtest;

namespace {

// Runs two support skills and two attack weapons through a test clock and a scripted random
// source. The skills are fired whole and judged by the buffs they leave, read from the buff log or
// from a unit's own BuffMgr. The attack weapons are given the inspiration buff by hand, with
// chance and radius in its args, so their extra strike can be tested without the skill. Logs of
// damage, buffs and spawns are shared by the whole fixture, so tests clear them where earlier
// steps would blur a count.
constexpr float kDt = 0.1f;

class Hero9Test : public KindFixture {
protected:
    Hero9Test() { StartFight(); }

    // The hero at the origin with the inspiration skill: damage 30, range bonus 4, 10 s, strike chance
    // `bombRate`, cooldown 20 s, action at 0.2 s, 0.5 s long.
    TestUnit Inspirer(float bombRate = 0.25f, bool commander = false) {
        return Enlist(UnitSpec("hero")
                          .Team(UnitTeam::Friend)
                          .WithAttr([commander](Attr& a) { a.activeCommander = commander; })
                          .Weapon<Hero9XinLingQiShi, XinLingQiShiWeaponAttr>(
                              "inspire", [bombRate](Hero9XinLingQiShi& w, XinLingQiShiWeaponAttr& a) {
                                  a.initDamage = 30;
                                  a.initRangeAddition = 4;
                                  a.initDuration = 10;
                                  a.initBombRate = bombRate;
                                  a.initFireRate = 20;
                                  // Ends up as the value of the AttackSpeed buff that the
                                  // commander upgrade hands out.
                                  a.initReloadTime = 0.7f;
                                  w.fireActionTime = 0.2f;
                                  w.fireDuration = 0.5f;
                              }));
    }
    TestUnit Own(const char* name, UnitTag tags) {
        return Enlist(UnitSpec(name).Team(UnitTeam::Friend).Tags(tags).Weapon("gun"));
    }
    // Null both for a unit without a BuffMgr and for one without the buff. The pointer does not
    // own the buff, so use it only while the unit still holds it.
    static const Buff* Inspiration(const TestUnit& u) {
        return u.buffs ? u.buffs->GetBuff(BuffType::XinLingQiShi).get() : nullptr;
    }
    // Runs one whole firing of the skill.
    void FireThrough(Weapon& w) {
        // Goes straight to StartFire without asking CanFire, so a test need not wait out the first
        // cooldown.
        w.StartFire();
        // The limit of 20 frames is 2 s, well over the 0.5 s firing, and stops a firing that never
        // ends. Stepping before Fire leaves the clock on the last fired frame.
        for (int i = 0; i < 20 && w.isFiring; ++i) {
            clock.Step(kDt);
            w.Fire();
        }
    }
};

TEST_F(Hero9Test, ASkillWaitsItsFirstCooldownAfterEveryEnablingThenItsOwnFromTheLastFrame) {
    TestUnit hero = Inspirer();
    auto& w = *hero.WeaponAs<Hero9XinLingQiShi>();
    clock.Step(kDt);
    // Together with the step above this makes 4.9 s; the 0.3 s added below brings it to 5.2 s, and
    // the first cooldown ends between the two.
    clock.RunFor(4.8f, kDt);
    EXPECT_FALSE(w.CanFire()) << "before firstFireCd, though no cooldown of 20 has run";
    clock.RunFor(0.3f, kDt);
    EXPECT_TRUE(w.CanFire());
    EXPECT_TRUE(w.CanUse(0, 0));
    // The point does not matter, as the skill is not aimed at anything; CanUse likewise accepts a
    // distance of 0.
    EXPECT_TRUE(w.Aim({9, 9, 9}));
    FireThrough(w);
    EXPECT_FALSE(w.first);
    const float last = w.lastFireTime;
    EXPECT_NEAR(last, engine::Time::time(), 1e-6f) << "stamped on the last frame";
    // Brackets the fire rate of 20: 19.8 s after the last frame is too early, 20.1 s is enough.
    clock.RunFor(19.8f, kDt);
    EXPECT_FALSE(w.CanFire());
    clock.RunFor(0.3f, kDt);
    EXPECT_TRUE(w.CanFire());
    // Switching the object off and on starts the wait afresh, even though the skill was ready a
    // moment before.
    w.gameObject()->SetActive(false);
    w.gameObject()->SetActive(true);
    EXPECT_TRUE(w.first);
    EXPECT_FALSE(w.CanFire()) << "enabled again: firstFireCd from now";
}

TEST_F(Hero9Test, BothSkillsStaySilentInTheIdleBattleAndTheEditingScreens) {
    TestUnit hero = Inspirer();
    TestUnit guard = Enlist(UnitSpec("guard")
                                .Team(UnitTeam::Friend)
                                .Weapon<Hero9GuangMingBiHu, GuangMingBiHuWeaponAttr>("protect"));
    clock.Step(kDt);
    // Six seconds take both skills past their first cooldown, so within the loop the battle mode
    // alone decides.
    clock.RunFor(6, 0.25f);
    for (const auto& [mode, fires] :
         std::vector<std::pair<BattleMode, bool>>{{BattleMode::Idle, false},
                                                  {BattleMode::Challenge, true},
                                                  {BattleMode::EditTower, false},
                                                  {BattleMode::EditTowerMain, false},
                                                  {BattleMode::EditHero, false},
                                                  {BattleMode::Pvp, true}}) {
        // The clock stands still between modes. Silent and active modes alternate, which shows
        // that a refusal in one leaves nothing behind for the next.
        SetMode(mode);
        EXPECT_EQ(hero.WeaponAs<Hero9XinLingQiShi>()->CanFire(), fires) << int(mode);
        EXPECT_EQ(guard.WeaponAs<Hero9GuangMingBiHu>()->CanFire(), fires) << int(mode);
    }
}

TEST_F(Hero9Test, TheInspirationIsFullOnTheHeroAndHalfOnItsLivingCrystalsOncePerFiring) {
    TestUnit hero = Inspirer(0.25f);
    TestUnit crystal = Own("crystal", UnitTag::Hero9Crystal);
    TestUnit dead = Own("dead", UnitTag::Hero9Crystal);
    // This hero lacks the commander upgrade, so the black house must go without, just like the
    // soldier and the dead crystal.
    TestUnit house = Own("house", UnitTag::BlackHouse);
    TestUnit soldier = Own("soldier", UnitTag::Land);
    Kill(dead);
    auto& w = *hero.WeaponAs<Hero9XinLingQiShi>();
    // Taken before the skill fires, so the check below measures the buff's effect on the attribute
    // and not merely its presence.
    const float damageBefore = crystal.attr->damage;
    FireThrough(w);
    EXPECT_FALSE(w.isFiring);
    struct Case {
        const TestUnit* u;
        float value, value1;
    };
    // The hero gets 30 and 4 in full, the crystal half of each: 15 and 2.
    for (const Case& c : {Case{&hero, 30, 4}, Case{&crystal, 15, 2}}) {
        const Buff* b = Inspiration(*c.u);
        ASSERT_NE(b, nullptr) << c.u->go->GetName();
        EXPECT_EQ(b->args->duration, 10);
        EXPECT_EQ(b->args->value, c.value);
        EXPECT_EQ(b->args->value1, c.value1);
        // The pointer form of any_cast gives null when the stored type differs, so a wrong payload
        // fails the assertion instead of throwing.
        const auto* odds = std::any_cast<Hero9Inspiration::Odds>(&b->args->args);
        ASSERT_NE(odds, nullptr);
        EXPECT_EQ(odds->bombRate, 0.25f) << "the same chance and radius for all";
        EXPECT_EQ(odds->bombRange, 2);
    }
    EXPECT_EQ(crystal.attr->damage, damageBefore + 15);
    for (const TestUnit* u : {&dead, &house, &soldier})
        EXPECT_EQ(Inspiration(*u), nullptr) << u->go->GetName();
    // Counts the log and not the units, because a second buff on the same unit would not show in a
    // lookup. Fire runs on several frames after the action moment, and still two are given.
    int given = 0;
    for (const BuffRecord& r : buffs.records())
        given += r.type == int(BuffType::XinLingQiShi);
    EXPECT_EQ(given, 2) << "once per firing";
}

TEST_F(Hero9Test, WithTheCommanderUpgradeBlackHousesAreInspiredAndGiveTheCommanderBuffs) {
    TestUnit hero = Inspirer(0.25f, true);
    TestUnit house = Own("house", UnitTag::BlackHouse);
    FireThrough(*hero.WeaponAs<Hero9XinLingQiShi>());
    ASSERT_NE(Inspiration(house), nullptr);
    EXPECT_EQ(Inspiration(house)->args->value, 15);
    // Enlisted after the firing, so it has not been inspired yet and receives its buffs from the
    // direct call alone.
    TestUnit crystal = Own("crystal", UnitTag::Hero9Crystal);
    // Empties the log only; the buffs already held by the house stay in place. The indices below
    // then start at the direct call's own records.
    buffs.Clear();
    hero.WeaponAs<Hero9XinLingQiShi>()->AddSpecCommanderBuff(crystal.unit);
    ASSERT_EQ(buffs.size(), 2u);
    // The order is part of the check: the half-strength inspiration first, then the attack speed.
    EXPECT_EQ(buffs.records()[0].type, int(BuffType::XinLingQiShi));
    EXPECT_EQ(buffs.records()[0].value, 15);
    EXPECT_EQ(buffs.records()[1].type, int(BuffType::AttackSpeed));
    EXPECT_FLOAT_EQ(buffs.records()[1].value, 0.7f) << "the skill's reloadTime";
    EXPECT_EQ(buffs.records()[1].duration, 10);
}

TEST_F(Hero9Test, TheProtectionCoversTheMostWoundedAndShowsOverTheSidesGrid) {
    Bullets({"rainbowshelter"});
    // The two grids differ in z alone, -9 and 9, so the shelter's position tells which side's grid
    // was chosen.
    spawner->gridsGo = engine::GameObject::Create("grids");
    spawner->gridsGo->transform()->SetPosition({1, 0, -9});
    spawner->egridsGo = engine::GameObject::Create("egrids");
    spawner->egridsGo->transform()->SetPosition({1, 0, 9});
    struct Case {
        BattleMode mode;
        UnitTeam side;
        float gridZ;
    };
    // Friends use the first grid in both modes, and the enemy side in Pvp uses the second.
    for (const Case c :
         {Case{BattleMode::Challenge, UnitTeam::Friend, -9}, Case{BattleMode::Pvp, UnitTeam::Enemy, 9},
          Case{BattleMode::Pvp, UnitTeam::Friend, -9}}) {
        SetMode(c.mode);
        // The hero lacks 10, the others 80 and 50. With a count of 2 the hero is the one passed
        // over, although it casts the skill itself.
        TestUnit hero = Enlist(
            UnitSpec("hero").Team(c.side).Hp(100, 90).Weapon<Hero9GuangMingBiHu, GuangMingBiHuWeaponAttr>(
                "protect", [](Hero9GuangMingBiHu& w, GuangMingBiHuWeaponAttr& a) {
                    a.initCount = 2;
                    a.initDuration = 6;
                    w.fireDuration = 0.3f;
                }));
        TestUnit worst = Enlist(UnitSpec("worst").Team(c.side).Hp(100, 20));
        TestUnit bad = Enlist(UnitSpec("bad").Team(c.side).Hp(100, 50));
        // Cleared after the units are enlisted, so only what the skill itself causes is counted
        // for this case.
        buffs.Clear();
        spawns.Clear();
        FireThrough(*hero.WeaponAs<Hero9GuangMingBiHu>());
        std::vector<int64_t> covered;
        for (const BuffRecord& r : buffs.records())
            if (r.type == int(BuffType::GuangMingBiHu)) {
                covered.push_back(r.targetUid);
                EXPECT_EQ(r.duration, 6);
            }
        // The log's order is not under test. Sorted by uid, the list can be compared with the two
        // units in the order they were enlisted.
        std::sort(covered.begin(), covered.end());
        // (The registry still lists the first case's friends, whom it found more wounded.)
        if (c.mode != BattleMode::Pvp || c.side != UnitTeam::Friend)
            EXPECT_EQ(covered,
                      (std::vector<int64_t>{worst.unit->GetUnitId()->uid, bad.unit->GetUnitId()->uid}))
                << "the hero lacks least";
        ASSERT_EQ(Spawned("rainbowshelter"), 1);
        EXPECT_EQ(spawns.records().back().position, engine::Vector3(1, 0, c.gridZ)) << int(c.mode);
        for (const TestUnit& u : {hero, worst, bad})
            Leave(u);
    }
    std::vector<AutoDespawn*> shelters;
    engine::GameObject::FindObjectsOfType(shelters);
    ASSERT_FALSE(shelters.empty());
    // The shelter is removed after the same 6 s that the protection lasts, so the display and the
    // buff end together.
    EXPECT_EQ(shelters[0]->time, 6);
}

TEST_F(Hero9Test, TheMainGunsInspiredStrikeHitsAroundTheHeroAtTheRollsChance) {
    Bullets({"bullet1", "impact1", "inspirehit1"});
    struct Case {
        float chance;
        int roll;  // -1: no draw
        bool strikes;
    };
    // The roll must lie below chance × 100: for 0.25, 24 strikes and 25 does not. A chance of 1
    // strikes even on 99, and a chance of 0 must not draw at all.
    for (const Case c :
         {Case{1, 99, true}, Case{0.25f, 24, true}, Case{0.25f, 25, false}, Case{0, -1, false}}) {
        TestUnit tower = Tower<Hero9MainWeapon>();
        auto args = BuffArgs::Of(BuffType::XinLingQiShi, 10);
        // Radius 3 reaches the foe at 2.5 from the hero. The one at 9.5 is 1.5 from the unit
        // struck, so it would be hit if the strike were centred there.
        args->args = Hero9Inspiration::Odds{c.chance, 3};
        tower.buffs->AddBuff(args, nullptr, false);
        TestUnit struck = Foe("struck", {0, 0, 8});
        TestUnit byHero = Foe("byHero", {0, 0, 2.5f});
        TestUnit byStruck = Foe("byStruck", {0, 0, 9.5f});
        auto& w = Gun<Hero9MainWeapon>(tower);
        // Filled by a real ray cast straight down onto the struck foe, so the weapon receives a
        // genuine collider and point.
        engine::RaycastHit hit;
        ASSERT_TRUE(
            engine::Physics::Raycast({0, 5, 8}, engine::Vector3::down(), hit, 10, w.bulletLayerMask.value));
        // The names repeat from case to case, so earlier hits and effects must not be counted
        // again.
        damage.Clear();
        spawns.Clear();
        // Begins an empty script; the draws expected for this case are added to it one by one, in
        // the order the weapon makes them.
        rng.Script({});
        if (c.roll >= 0) rng.Expect(Draw::Int(0, 100, c.roll));
        // The strike's search draws where it starts in the registry's list.
        if (c.strikes) rng.Expect(Draw::Int(0, int(UnitRegistry()->enemies.size()), 0));
        w.OnBulletHit(hit, engine::Quaternion::identity(), nullptr);
        // Fails if an expected draw was not made, so a strike that skipped its roll would be
        // noticed.
        rng.VerifyDone();
        rng.Free();
        EXPECT_EQ(AmountsOn(struck).size(), 1u) << "the bullet's own hit";
        EXPECT_EQ(AmountsOn(byHero).size(), c.strikes ? 1u : 0u) << c.chance << " " << c.roll;
        EXPECT_TRUE(AmountsOn(byStruck).empty()) << "the strike is centred on the hero";
        EXPECT_EQ(Spawned("inspirehit1"), c.strikes ? 1 : 0);
        // The effect appears at the unit the bullet struck, while the damage is dealt around the
        // hero.
        if (c.strikes) {
            for (const SpawnRecord& s : spawns.records())
                if (s.name == "inspirehit1") EXPECT_EQ(s.position, struck.go->transform()->position());
        }
        // Takes the units off the field, as the next case places new ones on the same spots and
        // counts the registry's enemies.
        for (const TestUnit& u : {tower, struck, byHero, byStruck})
            Leave(u);
    }
}

TEST_F(Hero9Test, TheCrystalStrikesEverythingInRangeWithOneRollPerUnitAndADoubledEffectAtRangeTen) {
    Bullets({"cloud1_attack", "inspirehit1"});
    TestUnit crystal =
        Enlist(UnitSpec("crystal")
                   .Team(UnitTeam::Friend)
                   .At({0, 0, 0})
                   .Weapon<Hero9CrystalWeapon>("cloud", [](Hero9CrystalWeapon& w, WeaponAttr& a) {
                       a.initRange = 10;
                       Deals(w, a, 5);
                       w.fireActionTime = 0.2f;
                       w.fireDuration = 0.5f;
                   }));
    auto args = BuffArgs::Of(BuffType::XinLingQiShi, 10);
    // Chance 0.5 makes the threshold 50. Radius 4 around the crystal covers a at 3 but not b at 9.
    args->args = Hero9Inspiration::Odds{0.5f, 4};
    crystal.buffs->AddBuff(args, nullptr, false);
    TestUnit a = Foe("a", {0, 0, 3});
    TestUnit b = Foe("b", {0, 0, 9});
    TestUnit out = Foe("out", {0, 0, 11});
    auto& w = *crystal.WeaponAs<Hero9CrystalWeapon>();
    EXPECT_TRUE(w.Aim());
    w.StartFire();
    // One step is 0.1 s, half way to the action moment at 0.2 s.
    clock.Step(kDt);
    w.Fire();
    EXPECT_TRUE(AmountsOn(a).empty()) << "before the action moment";
    // Two more steps reach 0.3 s, clearly past the action moment, so rounding at exactly 0.2 s
    // does not matter.
    clock.Step(kDt);
    clock.Step(kDt);
    // The search starts at a, then b. a's roll strikes (a again, within 4 of the crystal), b's does not.
    rng.Script({Draw::Int(0, 3, 0), Draw::Int(0, 100, 10), Draw::Int(0, 3, 0), Draw::Int(0, 100, 60)});
    w.Fire();
    rng.Free();
    // Two hits of 5, the first from the cloud and the second from its own successful roll of 10.
    // b's roll of 60 misses, leaving it with the cloud's hit alone.
    EXPECT_EQ(AmountsOn(a), (std::vector<float>{5, 5}));
    EXPECT_EQ(AmountsOn(b), (std::vector<float>{5}));
    EXPECT_TRUE(AmountsOn(out).empty());
    EXPECT_EQ(Spawned("inspirehit1"), 1);
    // One cloud for the whole strike, however many units it hits, placed 2 above the crystal.
    ASSERT_EQ(Spawned("cloud1_attack"), 1);
    std::vector<engine::GameObject*> clouds;
    for (const SpawnRecord& s : spawns.records())
        if (s.name == "cloud1_attack") EXPECT_EQ(s.position, engine::Vector3(0, 2, 0));
    // The spawned object may carry the "(Clone)" suffix or the bare prefab name, so both are
    // tried.
    engine::GameObject* cloud = engine::GameObject::Find("cloud1_attack(Clone)");
    if (!cloud) cloud = engine::GameObject::Find("cloud1_attack");
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->transform()->localScale(), engine::Vector3(2, 2, 2));
}

}  // namespace
