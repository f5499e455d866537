// The hero summons: hero 9's crystal (its first wait, its placement by PvP ring, cell scan and ground ray,
// its numbers, taunt, commander buffs and endless cap), its force field riding on the hero, and hero 7's
// clones gliding to their ring with their behaviour paused and the hero's rates copied.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/attributes/Attr.h"
#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/attributes/XinLingQiShiWeaponAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/projectiles/KindKit.h"
#include "battle/units/Health.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Hero7Summon.h"
#include "battle/weapons/Hero9SummonCrystal.h"
#include "battle/weapons/Hero9SummonForcefield.h"
#include "battle/weapons/Hero9XinLingQiShi.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"

using namespace kindtest;

namespace {

// Each test registers a small JSON prefab, gives a hero a summoning weapon, calls Summon or a
// single step of it, and then looks for the summoned units among the registry's friends, in the
// pool or under the hero. The prefab's own numbers differ from those of the hero and the weapon,
// so a check shows which side a value came from. The fixture starts the fight before units are
// enlisted. Placement is also tested without summoning, through the function that chooses the
// point.
constexpr float kDt = 0.1f;

// A summoned unit: a unit with hit points and numbers, two plain weapons, and a "birth" clip.
const char* kSummoned = R"({"name": "%s", "components": [
    {"type": "Battle.Unit", "unitTag": %d}, {"type": "Battle.Health", "maxHealth": 1, "health": 1},
    {"type": "Battle.Attr"}%s],
    "children": [
        {"name": "w0", "components": [{"type": "Battle.WeaponAttr", "initRange": 3, "initFireRate": 9},
                                      {"type": "Battle.MeleeWeapon"}]},
        {"name": "w1", "components": [{"type": "Battle.WeaponAttr", "initTriggerRate": 0.1},
                                      {"type": "Battle.MeleeWeapon"}]}]})";

// The extra text lands inside the component list right after the last entry, so it must be empty
// or begin with a comma. The finished text has to fit the buffer, since snprintf cuts off what
// does not.
std::string Summoned(const char* name, int tags, const char* more = "") {
    char buf[2048];
    std::snprintf(buf, sizeof buf, kSummoned, name, tags, more);
    return buf;
}

class HeroSummonsTest : public KindFixture {
protected:
    HeroSummonsTest() { StartFight(); }

    // Hero 9 at `at` with its crystal summon (range 6, damage 7, health 300) and its inspiration.
    TestUnit Hero9(engine::Vector3 at = {}, bool commander = false) {
        // The crystal must stay the first weapon, because Crystal() looks it up by index 0. The
        // inspiration is the second; its damage 10 and reload 0.5 come back in the commander test.
        return Enlist(
            UnitSpec("hero9")
                .Team(UnitTeam::Friend)
                .At(at)
                .WithAttr([commander](Attr& a) {
                    a.id = 9;
                    a.activeCommander = commander;
                })
                .Weapon<Hero9SummonCrystal, SummonWeaponAttr>("crystal",
                                                              [](Hero9SummonCrystal& w, SummonWeaponAttr& a) {
                                                                  w.summonModel = "cloud1";
                                                                  a.initRange = 6;
                                                                  a.initDamage = 7;
                                                                  a.initHealth = 300;
                                                                  a.initFireRate = 1;
                                                              })
                .Weapon<Hero9XinLingQiShi, XinLingQiShiWeaponAttr>(
                    "inspire", [](Hero9XinLingQiShi&, XinLingQiShiWeaponAttr& a) {
                        a.initDamage = 10;
                        a.initDuration = 5;
                        a.initReloadTime = 0.5f;
                    }));
    }
    static Hero9SummonCrystal& Crystal(const TestUnit& h) { return *h.WeaponAs<Hero9SummonCrystal>(0); }
    TestUnit Walker(const char* name, engine::Vector3 at, UnitTag tags = UnitTag::Land) {
        return Enlist(UnitSpec(name).Team(UnitTeam::Enemy).Tags(tags).At(at));
    }
};

TEST_F(HeroSummonsTest, TheCrystalWaitsItsFirstCooldownAfterEveryEnabling) {
    TestUnit hero = Hero9();
    auto& w = Crystal(hero);
    clock.Step(kDt);
    // With the step before it this makes 4.9 s, still inside the first wait. The weapon's fire
    // rate is only 1, so the longer wait is not its normal cooldown.
    clock.RunFor(4.8f, kDt);
    EXPECT_FALSE(w.CanFire());
    clock.RunFor(0.4f, kDt);
    EXPECT_TRUE(w.CanFire());
    // Does by hand what a summon would do, so that the ordinary cooldown can be checked alone.
    w.first = false;
    w.lastFireTime = engine::Time::time();
    EXPECT_FALSE(w.CanFire()) << "afterwards its cooldown";
    // Switching the weapon off and on again must bring the first wait back, even after it was used
    // up.
    w.gameObject()->SetActive(false);
    w.gameObject()->SetActive(true);
    EXPECT_TRUE(w.first);
}

TEST_F(HeroSummonsTest, TheCrystalGoesToTheFullestCellFirstInScanOrderOnTheGround) {
    Slab("Ground", 0.5f);
    struct Case {
        const char* what;
        std::vector<engine::Vector3> enemies;
        engine::Vector3 expected;
    };
    // The point is the mean of the enemies in the fullest cell, set on the ground at 0.5. In the
    // second case both cells hold three, and cell (0, 1) wins by scan order: x is (-9 - 11 - 10) /
    // 3 = -10 and z is (1 - 2 + 1) / 3 = 0. In the third, the two enemies at x = 5 would outnumber
    // the single one if they counted.
    const Case cases[] = {
        {"nobody: below the hero", {}, {3, 0.5f, 4}},
        {"three in (1, 1), three in (0, 1)",
         {{1, 0, 1}, {-1, 0, -1}, {0, 0, 0}, {-9, 0, 1}, {-11, 0, -2}, {-10, 0, 1}},
         {-10, 0.5f, 0}},
        {"x = 5 is outside the grid", {{5, 0, 1}, {5, 0, 0}, {-1, 0, 1}}, {-1, 0.5f, 1}},
        {"fliers do not count", {{-1, 0, 1}}, {-1, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        TestUnit hero = Hero9({3, 0, 4});
        std::vector<TestUnit> enemies;
        for (const engine::Vector3& p : c.enemies)
            enemies.push_back(Walker("e", p));
        // The flier is present in every case. In the one without ground enemies, counting it would
        // draw the crystal away from the hero.
        TestUnit flier = Walker("flier", {-15, 0, -15}, UnitTag::Air);
        const engine::Vector3 at = Crystal(hero).FindSummonPosition();
        EXPECT_TRUE(Near(at, c.expected)) << c.what << ": " << at.x << " " << at.y << " " << at.z;
        // Enemies left over would be counted in the cells of the next case.
        for (const TestUnit& e : enemies)
            Leave(e);
        Leave(flier);
        Leave(hero);
    }
    // This hero stands off the slab, so the ray finds no ground and the height stays at 0.
    TestUnit hero = Hero9({30, 0, 30});
    EXPECT_TRUE(Near(Crystal(hero).FindSummonPosition(), {30, 0, 30})) << "no ground: the point itself";
}

TEST_F(HeroSummonsTest, InPvpTheCrystalStandsOnTheRingBeforeTheOtherGridTowardTheHerosOwn) {
    Slab("Ground", 0);
    SetMode(BattleMode::Pvp);
    spawner->gridsGo = engine::GameObject::Create("grids");
    spawner->egridsGo = engine::GameObject::Create("egrids");
    // Only the other side's grid is moved, so the line between the two grids runs along z and the
    // near side of the ring faces lower z.
    spawner->egridsGo->transform()->SetPosition({0, 0, 20});
    TestUnit hero = Hero9();
    for (const int d : {-30, 0, 29}) {
        rng.Script({Draw::Int(-30, 30, d)});
        const engine::Vector3 at = Crystal(hero).FindSummonPosition();
        // The draw is an offset in degrees from straight toward the hero's own grid, on a ring of
        // radius 3. A draw of 0 gives (0, 0, 17); a draw of -30 gives an angle of -120 degrees and
        // about (-1.5, 0, 17.4).
        const float theta = -3.14159265f / 2 + float(d) * 3.14159265f / 180;
        EXPECT_TRUE(Near(at, {3 * std::cos(theta), 0, 20 + 3 * std::sin(theta)})) << d;
    }
}

TEST_F(HeroSummonsTest, TheCrystalJoinsTheHerosSideWithItsNumbersTauntsAndIsInspiredByTheCommander) {
    Assets({{"cloud1.prefab", Summoned("cloud1", int(UnitTag::Land | UnitTag::Hero9Crystal))}}, 0);
    Bullets({"cloud1"}, {{"cloud1", Summoned("cloud1", int(UnitTag::Land | UnitTag::Hero9Crystal))}});
    TestUnit hero = Hero9({}, true);
    // Ground units of the other side with a gun that reaches 5.
    const auto shooter = [this](const char* name, float z) {
        return Enlist(UnitSpec(name)
                          .Team(UnitTeam::Enemy)
                          .Tags(UnitTag::Land)
                          .At({0, 0, z})
                          .Weapon("gun", [](RangeWeapon& w, WeaponAttr& a) {
                              a.initRange = 5;
                              w.targetTag = UnitTag::Land;
                          }));
    };
    TestUnit reaching = shooter("reaching", 2);
    TestUnit idle = shooter("idle", 3);
    TestUnit other = Foe("other", {9, 0, 9});
    // Holding another target is what makes this unit open to the taunt. The idle one has the same
    // gun but holds nothing, and it must stay that way.
    reaching.weapons[0]->target = other.unit->GetUnitId();
    auto& w = Crystal(hero);
    clock.Step(kDt);
    w.Summon();
    EXPECT_TRUE(w.summoned);
    EXPECT_FALSE(w.first);
    EXPECT_EQ(w.currentSummonCount, 1);
    std::vector<Unit*> crystals;
    // Finding the crystal in this list already shows that it joined the hero's side. The name
    // carries the suffix given to instances of a prefab.
    for (const auto& ref : UnitRegistry()->friends)
        if (Unit* u = ref.Get(); u && u->GetName() == "cloud1(Clone)") crystals.push_back(u);
    // Stops the test here if there is no crystal, since the next line reads the first entry.
    ASSERT_EQ(crystals.size(), 1u);
    TestUnit c = Collect(crystals[0]->gameObject());
    EXPECT_EQ(c.unit->unitTeam, UnitTeam::Friend);
    EXPECT_EQ(c.attr->id, 9);
    EXPECT_TRUE(c.attr->activeCommander);
    // The inspiration adds its damage 10 times its reload value 0.5 to the summon's 7, which gives
    // 12.
    EXPECT_FLOAT_EQ(c.attr->damage, 7 + 10 * 0.5f) << "its numbers, then half the inspiration";
    // The prefab starts with 1 hit point and a first weapon of range 3, so 300 here and 6 below
    // must come from the summoning weapon.
    EXPECT_EQ(c.health->maxHealth, 300);
    EXPECT_EQ(c.health->health, 300);
    EXPECT_EQ(c.weapons[0]->weaponAttr->range, 6);
    EXPECT_EQ(c.weapons[0]->targetTeam, UnitTeam::Enemy);
    EXPECT_EQ(reaching.weapons[0]->target, c.unit->GetUnitId()) << "taunted";
    EXPECT_EQ(idle.weapons[0]->target, nullptr) << "no target held: not taunted";
    EXPECT_TRUE(c.buffs->HasBuff(BuffType::XinLingQiShi));
    EXPECT_FLOAT_EQ(c.buffs->GetMaxBuffValue(BuffType::AttackSpeed), 0.5f);
}

TEST_F(HeroSummonsTest, InTheEndlessBattleASeventhCrystalComesOnlyOnceOneOfSixIsGone) {
    Bullets({"cloud1"}, {{"cloud1", Summoned("cloud1", int(UnitTag::Land | UnitTag::Hero9Crystal))}});
    SetMode(BattleMode::EndLessBattle);
    TestUnit hero = Hero9();
    auto& w = Crystal(hero);
    clock.Step(kDt);
    for (int i = 0; i < 6; ++i) {
        // A successful summon sets this flag, so it is cleared before each call to let the next
        // result show.
        w.summoned = false;
        w.Summon();
    }
    ASSERT_EQ(w.currentSummonCount, 6);
    w.summoned = false;
    w.Summon();
    EXPECT_FALSE(w.summoned) << "capped: the firing tries again";
    // The refused call must not have taken a seventh object from the pool either.
    EXPECT_EQ(InUse("cloud1"), 6);
    engine::GameObject* one = nullptr;
    for (const auto& ref : UnitRegistry()->friends)
        if (Unit* u = ref.Get(); u && u->GetName() == "cloud1(Clone)") one = u->gameObject();
    // Switching the object off is enough for it to count as gone. The weapon's own count still
    // says six until the next Summon counts again.
    one->SetActive(false);
    // The flag is still false from the refused call, so it needs no clearing before this one.
    w.Summon();
    EXPECT_TRUE(w.summoned);
    EXPECT_EQ(w.currentSummonCount, 6) << "recounted to five, then one more";
}

TEST_F(HeroSummonsTest, TheForceFieldRidesOnTheHeroAtGroundLevelForItsDuration) {
    Bullets({"field1"}, {{"field1", Summoned("field1", int(UnitTag::Forcefield))}});
    // The hero is placed 3 above the ground, so a field that simply took the hero's position would
    // show the wrong height.
    TestUnit hero = Enlist(UnitSpec("hero9")
                               .Team(UnitTeam::Friend)
                               .At({2, 3, 4})
                               .Weapon<Hero9SummonForcefield, SummonWeaponAttr>(
                                   "field", [](Hero9SummonForcefield& w, SummonWeaponAttr& a) {
                                       w.summonModel = "field1";
                                       a.initHealth = 500;
                                       a.initDuration = 2;
                                   }));
    auto& w = *hero.WeaponAs<Hero9SummonForcefield>();
    clock.Step(kDt);
    w.Summon();
    ASSERT_EQ(InUse("field1"), 1);
    // Find looks under the hero's transform, so a field summoned elsewhere in the scene gives null
    // and fails the next check.
    engine::GameObject* field = hero.go->transform()->Find("field1(Clone)")
                                    ? hero.go->transform()->Find("field1(Clone)")->gameObject()
                                    : nullptr;
    ASSERT_NE(field, nullptr) << "a child of the hero";
    EXPECT_TRUE(Near(field->transform()->position(), {2, 0, 4}));
    TestUnit f = Collect(field);
    EXPECT_EQ(f.unit->unitTeam, UnitTeam::Friend);
    EXPECT_EQ(f.health->maxHealth, 500);
    // The clock is not stepped after this move: the field follows because it is the hero's child,
    // and it keeps its own height of 0.
    hero.go->transform()->SetPosition({5, 3, 4});
    EXPECT_TRUE(Near(field->transform()->position(), {5, 0, 4})) << "it rides on the hero";
    // Runs just past the duration of 2 s.
    clock.RunFor(2.2f, kDt);
    EXPECT_TRUE(f.unit->GetUnitId()->IsDead()) << "its duration ended";
}

TEST_F(HeroSummonsTest, ClonesGlideToEightRadiiWithTheirBehaviourPausedThenTakeTheHerosRates) {
    Bullets({"clone7"},
            {{"clone7",
              Summoned("clone7", int(UnitTag::Land),
                       R"(, {"type": "NavMeshAgent", "radius": 0.5}, {"type": "Battle.BaseBehaviour"})")}});
    // The weapon order matters. A clone's first weapon takes the fire rate of the hero's first,
    // and its second takes the trigger rate of the hero's third. The plain "w1" is there to make
    // "w2" the third, and the summon weapon is then index 3.
    TestUnit hero =
        Enlist(UnitSpec("hero7")
                   .Team(UnitTeam::Friend)
                   .Hp(1000)
                   .WithAttr([](Attr& a) {
                       a.damage = 50;
                       a.critRate = 0.3f;
                       a.activeCommander = true;
                   })
                   .Weapon("w0", [](RangeWeapon&, WeaponAttr& a) { a.initFireRate = 0.7f; })
                   .Weapon("w1")
                   .Weapon("w2", [](RangeWeapon&, WeaponAttr& a) { a.initTriggerRate = 0.45f; })
                   .Weapon<Hero7Summon, SummonWeaponAttr>("summon", [](Hero7Summon& w, SummonWeaponAttr& a) {
                       w.summonModel = "clone7";
                       a.initSummonCount = 3;
                       a.initHealthDamageRate = 0.4f;
                   }));
    auto& w = *hero.WeaponAs<Hero7Summon>(3);
    clock.Step(kDt);
    w.Summon();
    EXPECT_TRUE(w.summoned);
    std::vector<TestUnit> clones;
    for (const auto& ref : UnitRegistry()->friends)
        if (Unit* u = ref.Get(); u && u->GetName() == "clone7(Clone)")
            clones.push_back(Collect(u->gameObject()));
    // The summon count is 3, and the loops below would pass without checking anything if the list
    // were empty.
    ASSERT_EQ(clones.size(), 3u);
    for (const TestUnit& c : clones) {
        // While the clone glides, its agent is off and its behaviour paused, so that neither
        // steers it away from its path.
        EXPECT_FALSE(c.go->GetComponent<engine::NavMeshAgent>()->enabled());
        EXPECT_TRUE(c.go->GetComponent<BaseBehaviour>()->m_pause);
        EXPECT_FLOAT_EQ(c.weapons[0]->weaponAttr->fireRate, 0.7f);
        EXPECT_FLOAT_EQ(c.weapons[1]->weaponAttr->triggerRate, 0.45f);
        EXPECT_FLOAT_EQ(c.attr->critRate, 0.3f);
        EXPECT_TRUE(c.attr->activeCommander);
        // The rate of 0.4 applies to both numbers of the hero: 50 × 0.4 = 20 damage here and 1000
        // × 0.4 = 400 hit points below.
        EXPECT_FLOAT_EQ(c.attr->damage, 20);
        EXPECT_FLOAT_EQ(float(c.health->maxHealth), 400);
        EXPECT_FLOAT_EQ(float(c.health->health), 400);
    }
    // Changed after the summon to show that the rates were copied once and are not read from the
    // hero again.
    hero.attr->critRate = 0.9f;
    clock.RunFor(1.2f, kDt);
    for (size_t i = 0; i < clones.size(); ++i) {
        // The clones stand 60 degrees apart however many there are, at 8 times the agent radius of
        // 0.5, which is 4. Clone 1 ends at about (2, 0, 3.46) and clone 2 at about (-2, 0, 3.46).
        // The index stands for the order of summoning, so the registry has to list the clones in
        // that order.
        const float angle = float(i) * 60 * 3.14159265f / 180;
        EXPECT_TRUE(
            Near(clones[i].go->transform()->position(), {4 * std::cos(angle), 0, 4 * std::sin(angle)}, 1e-3f))
            << i;
        // Once the glide is over, the agent and the behaviour must both be given back, or the
        // clone would stand idle.
        EXPECT_TRUE(clones[i].go->GetComponent<engine::NavMeshAgent>()->enabled());
        EXPECT_FALSE(clones[i].go->GetComponent<BaseBehaviour>()->m_pause);
        EXPECT_FLOAT_EQ(clones[i].attr->critRate, 0.3f) << "the hero's later change is not followed";
    }
}

TEST_F(HeroSummonsTest, AHeroWithTooFewWeaponsSummonsClonesThatKeepTheirOwnRatesAndSaysSoOnce) {
    // This prefab has neither an agent nor a behaviour, so the summon must also manage without
    // them.
    Bullets({"clone7"}, {{"clone7", Summoned("clone7", int(UnitTag::Land))}});
    // The summon is the hero's only weapon, so there is no third one to copy the rates from.
    TestUnit hero =
        Enlist(UnitSpec("hero7")
                   .Team(UnitTeam::Friend)
                   .Hp(1000)
                   .Weapon<Hero7Summon, SummonWeaponAttr>("summon", [](Hero7Summon& w, SummonWeaponAttr& a) {
                       w.summonModel = "clone7";
                       a.initSummonCount = 2;
                       a.initHealthDamageRate = 0.5f;
                   }));
    auto& w = *hero.WeaponAs<Hero7Summon>();
    clock.Step(kDt);
    w.Summon();
    EXPECT_EQ(InUse("clone7"), 2);
    // Two clones are made but the message is written once, not once a clone.
    EXPECT_EQ(log.Count("three on the hero"), 1);
    for (const auto& ref : UnitRegistry()->friends)
        if (Unit* u = ref.Get(); u && u->GetName() == "clone7(Clone)") {
            TestUnit c = Collect(u->gameObject());
            // 9 is the fire rate written in the prefab, so nothing was copied over it.
            EXPECT_EQ(c.weapons[0]->weaponAttr->fireRate, 9) << "its own";
            // Hit points do not depend on the weapons: 1000 × 0.5 = 500.
            EXPECT_EQ(c.health->maxHealth, 500) << "the hit points still follow the hero";
        }
}

}  // namespace
