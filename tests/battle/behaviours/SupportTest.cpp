// The support units: the healing tower (its period, combo pairs, who is healed, its buff, events, shield and
// number), the barrack tower (the soldiers' numbers by stage, commander and mode, ranges, the no-fly rule,
// the speed bonus, revivals, the editors, missing rows and templates) and the healer (its pick among the ten
// most wounded, the beam at any distance, the heal ticks, no beam leak).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "battle/agent/BattleInfo.h"
#include "battle/attributes/DefendAttr.h"
#include "battle/barrack/Barrack.h"
#include "battle/behaviours/AirAircraftBehaviour.h"
#include "battle/behaviours/HeroDefendBehaviour.h"
#include "battle/behaviours/TowerInHealBehaviour.h"
#include "battle/behaviours/TowerInSpawnBehaviour.h"
#include "battle/behaviours/UnitHealBehaviour.h"
#include "battle/buffs/BuffType.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/shields/ForceField.h"
#include "battle/shields/WallShield.h"
#include "battle/units/TableLookup.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/script/ScriptState.h"
#include "support/Near.h"

using namespace battletest;

namespace {

// Exercises the healing tower, the barrack tower and the healer by stepping a simulated battle
// clock and reading the health, pools, logs and events left behind. A shared base fixture starts a
// fight, loads one small set of tables and clears the barrack's soldier bookkeeping around each
// test. Three derived fixtures build their own unit from a spec, and the tests advance the clock
// in fixed steps until the behaviour acts. Expected values follow from the table rows and
// templates below, so a change to either moves the numbers in several tests. The last test drives
// the same behaviours through Lua.
constexpr float kDt = 0.05f;

// The rows the support units read: the Common constants, two soldier kinds, the barrack tower's row and
// its level.
constexpr const char* kSupportTables = R"({
    "Common": {"Crit": 1, "HealRate": 0.5, "SoldierStarLevelAdditionPer": [0.1, 0.2, 0.5], "PVPNoFlySummon": [2]},
    "Soldier": [
        {"Id": 1, "Model": "soldier1", "ElitistModel": "soldier1e", "ModelSize": 1.5, "TauntWeight": 3,
         "Die": "die1", "ElitistDie": "die1e", "SpawnRange": 4, "ElitistAtkHp": 2},
        {"Id": 2, "Model": "archer2", "ElitistModel": "archer2", "ModelSize": 1, "TauntWeight": 1,
         "Die": "die2", "ElitistDie": "die2", "SpawnRange": 6, "ElitistAtkHp": 1}],
    "TowerIn": [{"Id": 31, "PvpAtkFix": 0.5}],
    "TowerInLevel": [{"Level": 3, "Soldier_ATK_1": 10, "Soldier_HP_1": 100, "Soldier_ATK_2": 5, "Soldier_HP_2": 50}]
})";

// A melee soldier that defends its home place, and an archer that flies with a ranged weapon and a
// nearest-first rule.
constexpr const char* kSoldier = R"({"name": "soldier1", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Attr"}, {"type": "Battle.Health"},
    {"type": "Battle.DefendAttr", "initAlertRange1": 4, "initAlertRange2": 7},
    {"type": "Battle.HeroDefendBehaviour"}],
  "children": [{"name": "sword", "components": [
    {"type": "Battle.WeaponAttr", "initRange": 2, "initMaxAmmo": 1},
    {"type": "Battle.MeleeWeapon", "targetRule": 1}]}]})";
// Several tests derive their numbers from this template: range 8, ammo 5 and explosion range 1 are
// the bases the barrack's additions build on, and move speed 4 is the base of the flying bonus.
constexpr const char* kArcher = R"({"name": "archer2", "components": [
    {"type": "Battle.Unit", "unitTag": 1}, {"type": "Battle.Attr"}, {"type": "Battle.Health"},
    {"type": "Battle.DefendAttr", "initAlertRange1": 4, "initAlertRange2": 7},
    {"type": "Battle.AirAircraftBehaviour", "moveSpeed": 4}],
  "children": [{"name": "bow", "components": [
    {"type": "Battle.WeaponAttr", "initRange": 8, "initMaxAmmo": 5, "initExploseRange": 1},
    {"type": "Battle.RangeWeapon", "targetRule": 1}]}]})";

// The template under another name (the commander's model).
std::string Renamed(std::string json, const std::string& name) {
    // Replaces only the first match, which is the root object's name in kSoldier; the eight is the
    // length of "soldier1". A text without that name makes replace throw, since find then returns
    // npos.
    return json.replace(json.find("soldier1"), 8, name);
}

// Common ground for all three kinds of unit. Barrack keeps its soldiers' places in static storage
// that outlives a single test, which is why the clearing happens both before and after each one.
class SupportTest : public BattleFixture {
protected:
    // The lookup is reset after the tables are put in place, so that each test starts its lookups
    // on these rows. The test that swaps the tables midway repeats the same order.
    SupportTest() {
        StartFight();
        Tables(kSupportTables);
        TableLookup::ResetForTesting();
    }
    void SetUp() override { Barrack::ClearAllSoldiers(); }
    void TearDown() override {
        // Comes before the base teardown, while the battle that the soldiers belong to still
        // stands.
        Barrack::ClearAllSoldiers();
        BattleFixture::TearDown();
    }
    // The health comes before the maximum in the parameters but after it in Hp(max, hp).
    // Wounded(team, 10, tags, 1000) gives a unit at 10 of 1000.
    TestUnit Wounded(UnitTeam team, double hp, UnitTag tags = UnitTag::Land, double max = 100) {
        return Enlist(UnitSpec("wounded").Team(team).Tags(tags).Hp(max, hp));
    }
    static double Hp(const TestUnit& u) { return u.health->health; }
};

// ---- the healing tower ----

class HealTowerTest : public SupportTest {
protected:
    // A friendly healing tower with heal strength 10, the given speed and reload time.
    TestUnit HealTower(float speed = 1, float reload = 2, std::function<void(Attr&)> more = {}) {
        // The callback in `more` runs after the damage and speed are set, so a test may override
        // either. Barrack and healer fixtures follow the same pattern of passing late adjustments
        // as lambdas.
        return Enlist(
            UnitSpec("healer")
                .Team(UnitTeam::Friend)
                .Tags(UnitTag::Tower)
                .WithAttr([speed, more](Attr& a) {
                    a.damage = 10;
                    a.speed = speed;
                    if (more) more(a);
                })
                .Child("model")
                .Also([](engine::GameObject& go) {
                    // Find needs the child to exist already, so Child("model") stands before this
                    // step in the chain. The attack clip is what the tests look for as the sign
                    // that a heal took place.
                    go.transform()->Find("model")->gameObject()->AddComponent<engine::ClipPlayer>()->SetClips(
                        {{.name = "attack", .length = 0.5f}, {.name = "stand", .length = 1, .loop = true}});
                    go.AddComponent<TowerInHealBehaviour>();
                })
                .Weapon<TargetlessProbe>("staff", [reload](TargetlessProbe&, WeaponAttr& a) {
                    // Writes the starting value and then resets, so that the reload time in use is
                    // the one the test asked for. The heal period is this time divided by the
                    // speed.
                    a.initReloadTime = reload;
                    a.Reset();
                }));
    }
    // A weapon that never fires: the healing tower reads only its numbers.
    class TargetlessProbe : public Weapon {
    public:
        // Refusing both to fire and to aim keeps the weapon from adding effects of its own, so a
        // health change in these tests comes from the tower's behaviour. HealTower can name this
        // class above its declaration because member function bodies see the whole class.
        bool CanFire() override { return false; }
        bool Aim(engine::Vector3) override { return false; }
    };
    static TowerInHealBehaviour* Brain(const TestUnit& u) {
        return u.go->GetComponent<TowerInHealBehaviour>();
    }
    // The heal numbers with this text.
    int Numbers(const std::string& text) const {
        // Matches the name and the text together, so numbers of another amount are not counted.
        // Records are kept per spawn, so a number that has since vanished still counts.
        return static_cast<int>(
            std::count_if(spawns.records().begin(), spawns.records().end(),
                          [&](const SpawnRecord& r) { return r.name == "healthnum" && r.text == text; }));
    }
    static std::string Playing(const TestUnit& u) {
        const engine::ClipState* s = u.Child("model")->GetComponent<engine::ClipPlayer>()->CurrentState();
        // An empty name stands for no current clip, so a check that the tower is not playing
        // "attack" also holds when nothing plays at all.
        return s ? s->clip().name : "";
    }
};

TEST_F(HealTowerTest, AReloadOfTwoAtSpeedOnePointFiveHealsEveryOnePointThreeThreeSeconds) {
    TestUnit patient = Wounded(UnitTeam::Friend, 20);
    HealTower(1.5f);
    // The period is 2 / 1.5 = 1.333 s. In steps of 0.05 the 26th ends at 1.30, just short of it,
    // and the 27th at 1.35 brings the heal.
    clock.RunFor(1.3f, kDt);
    EXPECT_EQ(Hp(patient), 20);
    clock.RunFor(0.1f, kDt);
    EXPECT_EQ(Hp(patient), 30);
    // The second period counts from the heal at 1.35, so the next one falls at 2.70, which is the
    // last step of this run (1.3 + 0.1 + 1.3).
    clock.RunFor(1.3f, kDt);
    EXPECT_EQ(Hp(patient), 40);
}

TEST_F(HealTowerTest, WithComboRateOneTheHealsComeInPairs) {
    TestUnit patient = Wounded(UnitTeam::Friend, 20);
    // A rate of one makes the combo certain, so the test needs no scripted random draw.
    TestUnit tower = HealTower(1, 2, [](Attr& a) { a.comboRate = 1; });
    clock.RunFor(2.05f, kDt);
    EXPECT_EQ(Hp(patient), 30);
    clock.Step(kDt);
    EXPECT_EQ(Hp(patient), 40) << "the combo heals on the next frame";
    // The pair took steps 41 and 42. These 38 steps end at step 80, still inside the next period,
    // and the four after them cover both heals of the second pair: 40 + 10 + 10 = 60.
    clock.RunFor(1.9f, kDt);
    EXPECT_EQ(Hp(patient), 40) << "then a full period";
    clock.RunFor(0.2f, kDt);
    EXPECT_EQ(Hp(patient), 60) << "and the next pair";
}

TEST_F(HealTowerTest, SoldiersForceFieldUnitsAndUnitsAtZeroAreNeverHealedAndTheTimerStillResets) {
    TestUnit soldier = Wounded(UnitTeam::Friend, 20, UnitTag::Land | UnitTag::Soldier);
    // Apart from the ForceField this unit is an ordinary wounded friend at 20 of 100, so the
    // component alone is what excludes it.
    TestUnit field =
        Enlist(UnitSpec("field").Team(UnitTeam::Friend).Hp(100, 20).Also([](engine::GameObject& go) {
            go.AddComponent<ForceField>();
        }));
    TestUnit fallen = Wounded(UnitTeam::Friend, 0);
    TestUnit foe = Wounded(UnitTeam::Enemy, 20);
    TestUnit tower = HealTower();
    clock.RunFor(2.05f, kDt);
    for (const TestUnit* u : {&soldier, &field, &foe})
        EXPECT_EQ(Hp(*u), 20);
    EXPECT_EQ(Hp(fallen), 0);
    // Without the reset the timer would stand at about 2.05 here. The tower waits a full period
    // again even when it found nobody to heal.
    EXPECT_LT(Brain(tower)->time, 0.1f) << "the timer reset";
    EXPECT_NE(Playing(tower), "attack");
    EXPECT_EQ(Spawned("skill_cure1"), 0);
}

TEST_F(HealTowerTest,
       AHealLaysItsBuffRaisesTheHealthEventsGivesTheShieldAndShowsItsNumberOutsideTheIdleScene) {
    agent->showDamage = true;
    agent->battleInfos[UnitTeam::Friend] = std::make_shared<BattleInfo>();
    // The side's rate scales both the heal and the buff's ticks: 10 becomes 15, and a tick of 1
    // becomes 1.5.
    agent->battleInfos[UnitTeam::Friend]->healRate = 0.5f;
    TestUnit hero =
        Enlist(UnitSpec("hero").Team(UnitTeam::Friend).Tags(UnitTag::Hero).Hp(100, 20).WithAttr([](Attr& a) {
            a.id = 5;
            a.pos = 2;
        }));
    TestUnit tower = HealTower(1, 2, [](Attr& a) { a.activeCommander = true; });
    Brain(tower)->healBuffRate = 2;
    Brain(tower)->wallShieldRate = 0.5f;
    clock.RunFor(2.05f, kDt);
    // 10 x (1 + the side's healRate 0.5), and the buff's first tick of 1 x 1.5 before the event.
    EXPECT_EQ(Hp(hero), 36.5);
    // One event covers the heal and the first buff tick together, and it carries whole points:
    // 36.5 is sent as 36. The 5 and the 2 are the id and pos given to the hero above.
    EXPECT_EQ(events.Starting("HeroHpChange"),
              std::vector<std::string>{"HeroHpChange(Friend, 5, 36, 100, 2)"});
    ASSERT_EQ(buffs.size(), 1u);
    EXPECT_EQ(buffs.records()[0].type, static_cast<int>(BuffType::Heal));
    EXPECT_EQ(buffs.records()[0].duration, 4);
    EXPECT_EQ(buffs.records()[0].value, 1) << "HealRate 0.5 x (10 x 2 / 10)";
    EXPECT_FALSE(buffs.records()[0].isAura);
    ASSERT_NE(hero.go->GetComponent<WallShield>(), nullptr);
    // The shield is half of the heal after the side's bonus, 15 x 0.5, and leaves the buff's tick
    // out. The number shown, 15, leaves it out too.
    EXPECT_EQ(hero.go->GetComponent<WallShield>()->value, 7.5f);
    EXPECT_EQ(Numbers("15"), 1);
    EXPECT_EQ(Spawned("skill_cure1"), 1);
    EXPECT_EQ(Playing(tower), "attack");

    const int numbers = Spawned("healthnum");
    // A second heal alone would give 36.5 + 15 = 51.5, so passing 52 also needs the buff to have
    // ticked again. The count of numbers is taken before the switch, so that only later ones could
    // change it.
    SetMode(BattleMode::Idle);
    clock.RunFor(2.05f, kDt);
    EXPECT_GT(Hp(hero), 52) << "the idle battle heals";
    EXPECT_EQ(Spawned("healthnum"), numbers) << "but shows no number";
}

// ---- the barrack tower ----

class BarrackTowerTest : public SupportTest {
protected:
    BarrackTowerTest() {
        // Registers the templates under the names in the Soldier rows' Model and ElitistModel
        // fields. Row 1 needs two of them, since a commander's tower fields soldier1e; row 2 uses
        // archer2 for both.
        Bullets(
            {"soldier1", "soldier1e", "archer2"},
            {{"soldier1", kSoldier}, {"soldier1e", Renamed(kSoldier, "soldier1e")}, {"archer2", kArcher}});
    }
    // A friendly barrack tower of level 3 and the stage, fielding `count` of soldier kind `kind`.
    TestUnit Tower(int stage, int count = 1, int kind = 1, std::function<void(Barrack&)> modifiers = {},
                   bool commander = false) {
        return Enlist(UnitSpec("barrack")
                          .Team(UnitTeam::Friend)
                          .Tags(UnitTag::Tower)
                          .At({3, 0, 3})
                          .WithAttr([stage, commander](Attr& a) {
                              // Level 3 and id 31 must match the TowerInLevel and TowerIn rows in
                              // the tables. The crit rate is there to be seen again on the
                              // soldier, which takes over the tower's value.
                              a.towerLevel = 3;
                              a.towerStage = stage;
                              a.id = 31;
                              a.activeCommander = commander;
                              a.critRate = 0.2f;
                          })
                          .Also([count, kind, modifiers](engine::GameObject& go) {
                              // The barrack is added and filled in before the spawning behaviour,
                              // so the count and the modifiers are in place when the first frame
                              // fields the squad.
                              Barrack* b = go.AddComponent<Barrack>();
                              b->summonCount = count;
                              if (modifiers) modifiers(*b);
                              go.AddComponent<TowerInSpawnBehaviour>()->soldier = kind;
                          }));
    }
    // Reads the registry and not the scene, so a soldier counts as gone as soon as RemoveFriend
    // drops it, even though its object lives on in the pool. A reference may come back null and is
    // skipped.
    std::vector<Unit*> Soldiers() const {
        std::vector<Unit*> out;
        for (const auto& ref : UnitMgr::Instance()->friends)
            if (Unit* u = ref.Get(); u && Util::HasTag(u->unitTag, UnitTag::Soldier)) out.push_back(u);
        return out;
    }
    Unit* OneSoldier() {
        const std::vector<Unit*> s = Soldiers();
        // An ASSERT macro needs a function returning void, so a wrong count is only noted here.
        // With no soldier the result is null, and callers assert on that before using it; with
        // several it is the first.
        EXPECT_EQ(s.size(), 1u);
        return s.empty() ? nullptr : s.front();
    }
};

// Health is (table value + summonHp) x stage factor x (1 + healthAddition), doubled for a
// commander by ElitistAtkHp. Damage follows the same path with its own fields, and in Pvp is also
// multiplied by PvpAtkFix.
TEST_F(BarrackTowerTest, SoldierNumbersFollowTheStageTheModifiersTheCommanderAndThePvpFix) {
    const auto modifiers = [](Barrack& b) {
        b.summonHp = 20;
        b.summonDamage = 2;
        b.healthAddition = 0.5f;
        b.damageAddition = 0.25f;
    };
    struct Case {
        const char* what;
        int stage;
        bool commander;
        BattleMode mode;
        double hp;
        float atk;
        const char* die;
    };
    // Stage n adds the nth entry of SoldierStarLevelAdditionPer. Stage 1 gives (100 + 20) x 1.1 x
    // 1.5 = 198 health and (10 + 2) x 1.1 x 1.25 = 16.5 damage; stage 0 has no entry, so its
    // factor stays at 1 and health is 180.
    const Case cases[] = {
        {"stage 1", 1, false, BattleMode::Challenge, 120 * 1.1 * 1.5, 1.1f * 12 * 1.25f, "die1"},
        {"stage 3", 3, false, BattleMode::Challenge, 120 * 1.5 * 1.5, 1.5f * 12 * 1.25f, "die1"},
        {"commander", 2, true, BattleMode::Challenge, 120 * 1.2 * 1.5 * 2, 1.2f * 12 * 1.25f * 2, "die1e"},
        {"pvp fix", 2, false, BattleMode::Pvp, 120 * 1.2 * 1.5, 1.2f * 12 * 1.25f * 0.5f, "die1"},
        {"no stage", 0, false, BattleMode::Challenge, 120 * 1.5, 12 * 1.25f, "die1"},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        TestUnit tower = Tower(c.stage, 1, 1, modifiers, c.commander);
        clock.Step(kDt);
        Unit* s = OneSoldier();
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_NEAR(s->GetComponent<Health>()->maxHealth, c.hp, 1e-3) << c.what;
        EXPECT_NEAR(s->GetComponent<Health>()->health, c.hp, 1e-3) << c.what;
        EXPECT_NEAR(s->cachedAttr->damage, c.atk, 1e-4f) << c.what;
        EXPECT_EQ(s->cachedAttr->die, c.die) << c.what;
        EXPECT_EQ(s->cachedAttr->taunt, 3) << c.what;
        EXPECT_EQ(s->cachedAttr->weight, 80) << c.what;
        EXPECT_EQ(s->cachedAttr->id, 31) << c.what;
        EXPECT_EQ(s->cachedAttr->critRate, 0.2f) << c.what;
        EXPECT_EQ(s->transform()->localScale(), engine::Vector3(1.5f, 1.5f, 1.5f)) << c.what;
        EXPECT_EQ(s->gameObject()->GetName(), c.commander ? "soldier1e(Clone)" : "soldier1(Clone)") << c.what;
        // The soldiers, the tower's registration and its object all go before the next case, and
        // the extra step lets the removal settle. A leftover soldier would break the count of one
        // in OneSoldier.
        tower.go->GetComponent<Barrack>()->KillAllSoldiers();
        UnitRegistry()->RemoveFriend(tower.go, false);
        engine::Object::Destroy(tower.go);
        clock.Step(kDt);
    }
    EXPECT_EQ(log.Count("SoldierStarLevelAdditionPer has no entry for tower stage 0"), 1);
}

TEST_F(BarrackTowerTest, FarSightModesGiveRangedSoldiersReachAThousandAndEverySoldierAlertRangesOfAHundred) {
    struct Case {
        BattleMode mode;
        int kind;
        float range, alert1;
    };
    // Outside the far-sight modes the range is the template's plus 1: 8 + 1 = 9 for the bow and 2
    // + 1 = 3 for the sword. Championship shows that a melee soldier keeps its reach of 3 while
    // its alert range still rises to 100.
    const Case cases[] = {
        {BattleMode::Pvp, 2, 1000, 100},  {BattleMode::Boss, 2, 1000, 100},
        {BattleMode::Challenge, 2, 9, 4}, {BattleMode::Championship, 1, 3, 100},
        {BattleMode::Challenge, 1, 3, 4},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        TestUnit tower = Tower(1, 1, c.kind, [](Barrack& b) {
            b.summonRangeAddition = 1;
            b.summonExploseRangeAddition = 2;
            b.summonAmmo = 3;
        });
        clock.Step(kDt);
        Unit* s = OneSoldier();
        ASSERT_NE(s, nullptr);
        const WeaponAttr* a = s->weapons[0]->weaponAttr.Get();
        EXPECT_EQ(a->range, c.range) << static_cast<int>(c.mode) << " kind " << c.kind;
        EXPECT_EQ(s->GetComponent<DefendAttr>()->alertRange1, c.alert1);
        EXPECT_EQ(s->GetComponent<DefendAttr>()->alertRange2, c.alert1 == 100 ? 100 : 7);
        // The additions apply on top of the template in every mode listed: ammo 5 + 3 = 8 or 1 + 3
        // = 4, and explosion range 1 + 2 = 3 for the bow. The sword's template sets no explosion
        // range, so it ends at 2.
        EXPECT_EQ(a->maxAmmo, c.kind == 2 ? 8 : 4);
        EXPECT_EQ(a->ammo, a->maxAmmo);
        EXPECT_EQ(a->exploseRange, c.kind == 2 ? 3 : 2);
        tower.go->GetComponent<Barrack>()->KillAllSoldiers();
        UnitRegistry()->RemoveFriend(tower.go, false);
        engine::Object::Destroy(tower.go);
        clock.Step(kDt);
    }
}

TEST_F(BarrackTowerTest, AListedSoldierKindShootsFliersLastInPvpModesAndUsesNoRuleElsewhere) {
    struct Case {
        BattleMode mode;
        int kind;
        TargetRule rule;
    };
    // PVPNoFlySummon lists kind 2 only. For that kind the rule is overwritten in every mode tried
    // here, so the template's nearest-first choice survives only on kind 1.
    const Case cases[] = {
        {BattleMode::Championship, 2, TargetRule::AirLast},
        {BattleMode::Pvp, 2, TargetRule::AirLast},
        {BattleMode::Challenge, 2, TargetRule::None},
        {BattleMode::Championship, 1, TargetRule::Nearest},  // not listed: the template's rule
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        TestUnit tower = Tower(1, 1, c.kind);
        clock.Step(kDt);
        Unit* s = OneSoldier();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->weapons[0]->targetRule, c.rule) << static_cast<int>(c.mode) << " kind " << c.kind;
        tower.go->GetComponent<Barrack>()->KillAllSoldiers();
        UnitRegistry()->RemoveFriend(tower.go, false);
        engine::Object::Destroy(tower.go);
        clock.Step(kDt);
    }
}

TEST_F(BarrackTowerTest, TheFlyingSpeedBonusNeverCompoundsAndAGroundSoldierGetsNoFlyingAi) {
    TestUnit tower = Tower(1, 1, 2, [](Barrack& b) {
        b.summonMoveSpeedAdRate = 0.5f;
        b.summonRebirthSpeed = 1;
    });
    clock.Step(kDt);
    Unit* archer = OneSoldier();
    ASSERT_NE(archer, nullptr);
    EXPECT_EQ(archer->GetComponent<AirAircraftBehaviour>()->moveSpeed, 6);
    UnitRegistry()->RemoveFriend(archer->gameObject(), false);  // back to the pool with speed 6
    // The revival interval is set to 1 s, so this run is just long enough for the pooled archer to
    // return. It still carries speed 6, and a bonus taken from that would give 9.
    clock.RunFor(1.1f, kDt);
    Unit* again = OneSoldier();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, archer) << "the pooled soldier came back";
    EXPECT_EQ(again->GetComponent<AirAircraftBehaviour>()->moveSpeed, 6) << "4 x 1.5 again, not 6 x 1.5";
    // The tower remembers the template's speed apart from the soldier's current one, and works out
    // the bonus from it each time.
    EXPECT_EQ(tower.go->GetComponent<TowerInSpawnBehaviour>()->AirMoveSpeedInit, 4);

    TestUnit ground = Tower(1, 1, 1, [](Barrack& b) { b.summonMoveSpeedAdRate = 0.5f; });
    clock.Step(kDt);
    // The archer of the first tower is still in the field and does fly, so it is left out of the
    // check.
    for (Unit* s : Soldiers())
        if (s != again) EXPECT_EQ(s->GetComponent<AirAircraftBehaviour>(), nullptr);
}

TEST_F(BarrackTowerTest, FallenSoldiersComeBackOnePerIntervalAtTheTowerInTheOrderTheyFell) {
    TestUnit tower = Tower(1, 3, 1, [](Barrack& b) { b.summonRebirthSpeed = 10; });
    clock.Step(kDt);
    std::vector<Unit*> squad = Soldiers();
    ASSERT_EQ(squad.size(), 3u);
    std::vector<engine::Vector3> homes;
    // Homes are kept by unit id and copied before the soldiers fall, since the revived ones are
    // compared with them later.
    for (Unit* s : squad)
        homes.push_back(Barrack::positions.at(s->unitId));
    // The whole squad of three makes one sound, and each later revival adds its own.
    EXPECT_EQ(sounds.size(), 1u);
    for (Unit* s : squad)
        UnitRegistry()->RemoveFriend(s->gameObject(), false);
    EXPECT_TRUE(Soldiers().empty());
    clock.RunFor(9.8f, kDt);
    EXPECT_TRUE(Soldiers().empty());
    clock.RunFor(0.3f, kDt);
    ASSERT_EQ(Soldiers().size(), 1u);
    // The revived soldier inherits the home of the one that fell first, but it starts at the
    // tower's position and not at that home.
    EXPECT_EQ(Barrack::positions.at(Soldiers()[0]->unitId), homes[0]) << "the first to fall comes back first";
    vtest::ExpectNear(Soldiers()[0]->transform()->position(), {3, 0, 3}, 1e-4f,
                      "at the tower, on the ground");
    EXPECT_EQ(sounds.size(), 2u);
    clock.RunFor(9.8f, kDt);
    EXPECT_EQ(Soldiers().size(), 1u) << "one per interval";
    clock.RunFor(0.3f, kDt);
    EXPECT_EQ(Soldiers().size(), 2u);
    clock.RunFor(10.f, kDt);
    EXPECT_EQ(Soldiers().size(), 3u);

    // A challenge start restarts the revival clock.
    UnitRegistry()->RemoveFriend(Soldiers()[0]->gameObject(), false);
    // The soldier falls just after a revival, so without the restart it would return about 4 s
    // from here. The 9.8 s that follow the challenge start would then show three soldiers instead
    // of two.
    clock.RunFor(6.f, kDt);
    agent->DispatchChallengeStart();
    EXPECT_EQ(tower.go->GetComponent<TowerInSpawnBehaviour>()->lastReliveTime, engine::Time::time());
    clock.RunFor(9.8f, kDt);
    EXPECT_EQ(Soldiers().size(), 2u);
    clock.RunFor(0.3f, kDt);
    EXPECT_EQ(Soldiers().size(), 3u);
}

TEST_F(BarrackTowerTest, TheEditorsFieldNobody) {
    for (BattleMode m : {BattleMode::EditTower, BattleMode::EditTowerMain, BattleMode::EditHero}) {
        SetMode(m);
        TestUnit tower = Tower(1, 2);
        // Three frames are ample, since in the other modes a tower fields its soldiers on the
        // first one. The spawned flag staying false shows that the step was not merely run with
        // nobody to place.
        clock.Run(3, kDt);
        EXPECT_TRUE(Soldiers().empty()) << static_cast<int>(m);
        EXPECT_FALSE(tower.go->GetComponent<TowerInSpawnBehaviour>()->spawned);
        UnitRegistry()->RemoveFriend(tower.go, false);
        engine::Object::Destroy(tower.go);
        clock.Step(kDt);
    }
}

TEST_F(BarrackTowerTest, AMissingSoldierRowOrTemplateIsWrittenOnceAndFieldsNobody) {
    // No Soldier row has the id 9. Two soldiers are asked for over five frames, yet the log holds
    // a single line, so the failed lookup is not written again per soldier or per frame.
    TestUnit unknown = Tower(1, 2, 9);
    clock.Run(5, kDt);
    EXPECT_TRUE(Soldiers().empty());
    EXPECT_EQ(log.Count("GetSoldierById failed, Id: 9"), 1);

    // The row for kind 4 exists this time, but no template is registered under its model name, so
    // the failure moves from the lookup to the loading.
    Tables(R"({"Common": {"Crit": 1}, "Soldier": [{"Id": 4, "Model": "nowhere", "SpawnRange": 4}]})");
    TableLookup::ResetForTesting();
    TestUnit missing = Tower(1, 2, 4);
    clock.Run(10, kDt);
    EXPECT_TRUE(Soldiers().empty());
    EXPECT_EQ(log.Count("cannot load soldier \"nowhere\""), 1) << "one preload, written once";
}

// ---- the healer ----

class HealerTest : public SupportTest {
protected:
    // The beam must be in the pool before a healer is enlisted, because a healer takes one as soon
    // as it becomes active.
    HealerTest() { Bullets({"enemybullet5"}); }
    TestUnit Healer(engine::Vector3 at = {}) {
        return Enlist(UnitSpec("medic")
                          .Team(UnitTeam::Enemy)
                          .Tags(UnitTag::Land)
                          .At(at)
                          .WithAttr([](Attr& a) { a.damage = 10; })
                          .Also([](engine::GameObject& go) { go.AddComponent<UnitHealBehaviour>(); }));
    }
    static UnitHealBehaviour* Brain(const TestUnit& u) { return u.go->GetComponent<UnitHealBehaviour>(); }
};

TEST_F(HealerTest, ThePickIsAmongTheTenMostWoundedAndAnAllyLackingUnderOnePointIsWhole) {
    TestUnit medic = Healer();
    std::vector<TestUnit> wounded;
    // Twelve allies lack 2 to 13 points, two more than the ten that can be candidates. Index i in
    // the vector lacks i + 2, so the expected set below starts at index 2, which lacks 4.
    for (int loss = 2; loss <= 13; ++loss)  // losses in registry order 2, 3, ..., 13
        wounded.push_back(Wounded(UnitTeam::Enemy, 100 - loss, UnitTag::Land, 100));
    TestUnit nearlyWhole = Wounded(UnitTeam::Enemy, 99.5);
    // Lacking 90 points, the flier would head the list if its tag did not rule it out, so its
    // absence from the picks is a real check.
    TestUnit flier = Wounded(UnitTeam::Enemy, 10, UnitTag::Air);
    std::set<Unit*> picked;
    for (int r = 0; r < 10; ++r) {
        // Scripts the draw to each index from 0 to 9 in turn, so the ten picks together reveal the
        // whole candidate list. Comparing sets leaves the order within that list open.
        rng.Script({Draw::Int(0, 10, r)});
        Brain(medic)->FindTarget();
        ASSERT_NE(Brain(medic)->target, nullptr);
        picked.insert(Brain(medic)->target->unit.Get());
    }
    std::set<Unit*> mostWounded;
    for (size_t i = 2; i < wounded.size(); ++i)
        mostWounded.insert(wounded[i].unit);
    EXPECT_EQ(picked, mostWounded) << "the two that lack the least (2 and 3) are never picked";

    for (TestUnit& w : wounded)
        UnitRegistry()->RemoveEnemy(w.go, false);
    // In strict mode an unexpected draw fails the test, which proves that the search gives up
    // before it asks for a random index. The old target must also be cleared, not kept.
    rng.Strict();  // no candidate: no draw
    Brain(medic)->FindTarget();
    EXPECT_EQ(Brain(medic)->target, nullptr) << "99.5 of 100 counts as whole; fliers are never healed";
}

TEST_F(HealerTest, TheBeamHoldsAtAnyDistanceAndHealsAtOnceThenEveryFourteenTicks) {
    TestUnit medic = Healer();
    // The high maximum keeps the patient well short of whole, so the healing does not end because
    // the target is full.
    TestUnit patient = Wounded(UnitTeam::Enemy, 10, UnitTag::Land, 1000);
    patient.go->transform()->SetPosition({0, 0, 3});
    clock.RunFor(2.05f, kDt);  // the search after 2 s
    ASSERT_EQ(Brain(medic)->target, patient.unit->GetUnitId());
    clock.Step(kDt);  // in reach
    clock.Step(kDt);
    ASSERT_TRUE(Brain(medic)->isHealing);
    EXPECT_EQ(Hp(patient), 20) << "healed once at the start";
    // The move comes after the healing has begun. Distance matters for starting the beam, but must
    // not break it afterwards.
    patient.go->transform()->SetPosition({0, 0, 60});
    const int ticks0 = timer->index();
    // The bound of 40 ticks ends the loop if the second heal never comes, and the check below then
    // fails instead of the test hanging.
    while (Hp(patient) == 20 && timer->index() - ticks0 < 40)
        clock.Step(kDt);
    EXPECT_EQ(timer->index() - ticks0, 14) << "the second heal one interval (14 ticks) later";
    EXPECT_TRUE(Brain(medic)->healBullet->activeSelf()) << "the beam holds 60 away";
    EXPECT_EQ(Hp(patient), 30);
}

TEST_F(HealerTest, NoBeamIsLeftOutOfThePool) {
    TestUnit medic = Healer();
    EXPECT_EQ(InUse("enemybullet5"), 1);
    medic.go->SetActive(false);
    EXPECT_EQ(InUse("enemybullet5"), 0);
    // Turning the healer on and off repeatedly must take and return one beam each time; a beam
    // kept from an earlier round would make the count below exceed one.
    medic.go->SetActive(true);
    medic.go->SetActive(false);
    medic.go->SetActive(true);
    EXPECT_EQ(InUse("enemybullet5"), 1);
    agent->DispatchDespawnAllUnits();
    EXPECT_EQ(InUse("enemybullet5"), 0);

    // A beam that arrives after its healer went away goes straight back.
    Assets({{"enemybullet6.prefab", R"({"name": "enemybullet6"})"}}, 2);
    // The unit is made inactive so that bulletName is changed before activation, which is when the
    // beam is requested. Otherwise the default enemybullet5 would be asked for.
    TestUnit late = Make(UnitSpec("late").Team(UnitTeam::Enemy).Inactive().Also([](engine::GameObject& go) {
        go.AddComponent<UnitHealBehaviour>()->bulletName = "enemybullet6";
    }));
    late.go->SetActive(true);
    late.go->SetActive(false);
    clock.Run(4, kDt);
    EXPECT_EQ(InUse("enemybullet6"), 0);
    // Shows that the beam did arrive in the end, so the zero in use means it was returned and not
    // that it never loaded.
    EXPECT_EQ(Spawned("enemybullet6"), 1);
}

}  // namespace

namespace {

// ---- the script view ----

TEST_F(HealTowerTest, TheScriptsReachTheTuningFieldsAndStepsByTheirOwnNames) {
    TestUnit patient = Wounded(UnitTeam::Friend, 20);
    TestUnit tower = HealTower();
    TestUnit hero = Make(UnitSpec("hero").Team(UnitTeam::Friend).Also([](engine::GameObject& go) {
        go.AddComponent<DefendAttr>();
        go.AddComponent<HeroDefendBehaviour>();
        go.AddComponent<UnitHealBehaviour>();
    }));
    // Turns the result of a Lua chunk into text, so numbers, booleans and nil can all be compared
    // as strings.
    auto run = [this](const std::string& code) { return Lua().DoString(code, "test").ToString(); };
    Lua().SetGlobal("t", Brain(tower));
    Lua().SetGlobal("h", hero.go->GetComponent<HeroDefendBehaviour>());
    Lua().SetGlobal("m", hero.go->GetComponent<UnitHealBehaviour>());
    // Writes the fields and reads them back through the script, 6 + 1 + 0.25. The rate of 1 also
    // sets the buff used in the next step.
    EXPECT_EQ(run("t.healBuffDuration = 6 t.healBuffRate = 1 t.wallShieldRate = 0.25 "
                  "return t.healBuffDuration + t.healBuffRate + t.wallShieldRate"),
              "7.25");
    // A time of 5 is past the 2 s period, so the step heals at once without the clock running. The
    // health becomes 20 + 10 + 0.5, the last part being HealRate 0.5 x (10 x 1 / 10).
    EXPECT_EQ(run("t.time = 5 return tostring(t:UpdateTowerHeal())"), "true");
    EXPECT_EQ(Hp(patient), 30.5) << "the scripts' step heals, and its buff's first tick";
    // The names sit inside Lua strings, where the compiler cannot check them. Renaming a field for
    // the scripts, even just its spelling, shows up here and not at build time.
    EXPECT_EQ(run("h.expendRange = 3 h:DoDefend() return h.expendRange .. ' ' .. tostring(h.canAttackShip)"),
              "3.0 true");
    EXPECT_EQ(run("return tostring(m.registrDeadEvent) .. ' ' .. m.bulletName"), "true enemybullet5");
    EXPECT_EQ(run("return Battle.UnitMgr.SheildDis .. ' ' .. tostring(Battle.UnitMgr.Instance.sheildFriend)"),
              "8.0 nil");
    // Each class must be reachable as a table under exactly this name, with the Battle prefix
    // where one is given; a name that was not exported would give "nil".
    for (const char* type :
         {"Hero7DefendBehaviour", "Battle.HeroTransformerDefendBeHaviour", "Battle.CloneDefendBehavior",
          "Battle.Hero9CrstalBehaviour", "Battle.TowerInSpawnBehaviour", "Battle.SummonWeapon"})
        EXPECT_EQ(run(std::string("return type(") + type + ")"), "table") << type;
}

}  // namespace
