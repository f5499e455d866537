// The demo heroes: each hero template of the demo content builds with its skill weapons, fights an enemy
// for a while under its own behaviour without a content warning, and its summons come out.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/TypeRegistry.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

using namespace battletest;

namespace {

// One row per hero. The hero string is both the pool name to spawn and the test's name suffix, so
// it must be unique and made of characters a gtest name allows.
struct HeroCase {
    const char* hero;
    std::vector<std::string> weapons;  // script names, in order
    const char* summons;               // a pool its skills call on, or ""
};

// The weapon lists are compared whole, so a skill added, dropped or reordered in a hero's template
// needs the same change here.
const HeroCase kHeroes[] = {
    {"Hero1Shield", {"Battle.RangeWeapon", "Battle.Hero1ShieldBreakWeapon"}, ""},
    {"Hero2", {"Battle.RangeWeapon", "Battle.Hero2CritWeapon"}, ""},
    {"Hero3", {"Battle.MeleeWeapon", "Battle.Hero3BurningWeapon", "Battle.Hero3DirWeapon"}, ""},
    {"Hero4", {"Battle.RangeWeapon", "Battle.HeatWeapon"}, ""},
    {"Hero7",
     {"Battle.Hero7NormalWeapon", "Battle.Hero7CritWeapon", "Battle.Hero7ManYueZhan", "Battle.Hero7WuDiZhan",
      "Battle.Hero7Summon", "Battle.Weapon129"},
     "Hero7Clone"},
    {"Hero8",
     {"Battle.Hero8ShieldWeapon", "Battle.Hero8AttackWeapon", "Battle.Hero8HealWeapon",
      "Battle.Hero8AllHandWeapon"},
     ""},
    {"Hero9",
     {"Battle.Hero9MainWeapon", "Battle.Hero9XinLingQiShi", "Battle.Hero9GuangMingBiHu",
      "Battle.Hero9SummonCrystal", "Battle.Hero9SummonForcefield"},
     "cloud1"},
};

// Loads every prefab of the demo's battle folder rather than the hero's alone, so the bullets and
// summons a skill spawns by name can be found.
class DemoHeroesTest : public BattleFixture, public ::testing::WithParamInterface<HeroCase> {
protected:
    DemoHeroesTest() {
        // Keyed by bare file name, without the folder.
        std::map<std::string, std::string> files;
        for (const auto& entry :
             std::filesystem::directory_iterator(vtest::SourceDir() / "content/Assets/Battle"))
            if (entry.path().extension() == ".prefab")
                files[entry.path().filename().string()] = vtest::ReadFile(entry.path());
        Assets(files, 0);
        Tables(kCommonTables);
        Pool();
        StartFight();
        Ground(60);
    }
    void TestBody() override {}
};

TEST_P(DemoHeroesTest, FieldsItsSkillWeaponsAndFightsWithoutAContentWarning) {
    const HeroCase& c = GetParam();
    engine::GameObject* go = EzPool::Spawn(c.hero, engine::Vector3{0, 0, 0}, true);
    ASSERT_NE(go, nullptr);
    Unit* hero = go->GetComponent<Unit>();
    ASSERT_NE(hero, nullptr);
    UnitRegistry()->AddFriend(hero);
    // The names are those in the script type registry, such as Battle.RangeWeapon. An empty
    // reference or an unregistered type is skipped, which leaves the list short and fails the
    // comparison.
    std::vector<std::string> names;
    for (const auto& ref : hero->weapons)
        if (const Weapon* w = ref.Get())
            if (const auto* t = Registry().TypeOf(w)) names.push_back(t->name);
    EXPECT_EQ(names, c.weapons);

    // A million hit points keep the orc standing as a target for the whole fight, four units in
    // front of the hero.
    TestUnit orc = Enlist(UnitSpec("orc")
                              .Team(UnitTeam::Enemy)
                              .Tags(UnitTag::Land)
                              .At({0, 0, 4})
                              .Hp(1e6)
                              .Box({1, 2, 1}, {0, 1, 0}));
    // About 375 frames, long enough for the summoning skills to come round as well as the ordinary
    // attacks.
    clock.RunFor(25, 1.f / 15);
    EXPECT_GT(HitsOn(orc), 0) << "it fought nobody";
    // The first character is tested, so a hero without summons needs an empty string in its row,
    // not a null pointer.
    if (c.summons[0]) EXPECT_GT(Spawned(c.summons), 0) << "it summoned nothing";
    // Only problems logged with the battle prefix count here; the dump shows the whole log when
    // one turns up.
    EXPECT_EQ(log.CountProblems("battle:"), 0) << log.Dump();
}

// The generator names each test after its hero instead of an index, so a failure tells at once
// which template broke.
INSTANTIATE_TEST_SUITE_P(Demo, DemoHeroesTest, ::testing::ValuesIn(kHeroes),
                         [](const ::testing::TestParamInfo<HeroCase>& info) {
                             return std::string(info.param.hero);
                         });

}  // namespace
