// Whole battles of the battle core, headless, in which nothing is scripted but the set-up: the demo tables'
// challenge waves spawn from the demo unit templates, the enemies walk to the main tower and attack it with
// their own weapons, the tower's gun shoots them with pooled bullets, every hit goes through the damage
// resolution, and the win or the loss test ends the battle. Each story replays from its seed, and its digest
// is pinned so that a change to any battle rule on this road shows up here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "battle/fixture/BattleFixture.h"
#include "config/format/Config.h"
#include "config/format/TableJson.h"
#include "engine/core/Random.h"
#include "engine/script/ScriptState.h"
#include "framework/assets/AssetTypes.h"
#include "framework/io/Hash.h"
#include "framework/locale/LocaleTypes.h"
#include "framework/mvvm/MvvmTypes.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

using namespace battletest;

namespace {

// One battle from a fresh battle root. A fixture object per run, so the second run starts from nothing the
// first one left (pool, registry, handles, tables).
class BattleRun : public BattleFixture {
public:
    void TestBody() override {}
    void Finish() { TearDown(); }

    std::string Play(int level, int lastWave, int32_t seed, int maxFrames, bool defenders,
                     const std::string& army) {
        Tables(*table::ReadTableSources(vtest::SourceDir() / "content/tables"));
        // What the client registers beside the battle for these templates: sounds, the floating panel's
        // watchers and localised name.
        engine::script::TypeRegistry& reg = Registry();
        Vorlin::RegisterAssetLoaderTypes(reg);
        Vorlin::Locale::RegisterLocaleTypes(reg);
        Vorlin::MVVM::RegisterMvvmTypes(reg);
        std::map<std::string, std::string> files;
        for (const auto& entry :
             std::filesystem::directory_iterator(vtest::SourceDir() / "content/Assets/Battle"))
            if (entry.path().extension() == ".prefab" || entry.path().extension() == ".png")
                files[entry.path().filename().string()] = vtest::ReadFile(entry.path());
        Assets(files, 1);
        Pool();
        UnitRegistry();
        engine::Random::InitState(seed);

        auto& lua = Lua();
        // The field is the demo's own, a content module.
        lua.DoString("package.path = [[" + (vtest::SourceDir() / "content/scripts").string() +
                         "/?.lua;]] .. package.path",
                     "module path");
        lua.DoString("level = " + std::to_string(level) + "; lastWave = " + std::to_string(lastWave) +
                         "; defenders = " + (defenders ? "true" : "false") +
                         (army.empty() ? "" : "; army = " + army),
                     "set-up");
        lua.DoString(vtest::ReadFile(vtest::SourceDir() / "tests/battle/integration/battle_run.lua"),
                     "battle_run");
        const engine::script::LuaRef tick = lua.Global("tick");
        const float dt = 1.f / 30;
        int frame = 0;
        for (; frame < maxFrames && !finished; ++frame) {
            clock.Step(dt);
            tick.Call({frame, dt});
            finished = lua.Global("finished").ToString() == "true";
        }
        frames = frame;
        bullets = Spawned("bullet1");
        // The tower registers first, so its handle is uid 1.
        for (const DamageRecord& d : damage.records())
            towerHits += d.targetUid == 1 && d.dealt > 0;
        consoleDump = log.Dump();
        consoleErrors = log.Errors();
        return lua.Global("summary").Call({}).at(0).ToString();
    }

    bool finished = false;
    std::string consoleDump;
    int consoleErrors = 0;
    int frames = 0;
    int bullets = 0, towerHits = 0;
};

// Both runs of a level from one seed, in fresh battle roots; the first run's story, console and frames.
struct Story {
    std::string text, console;
    int errors = 0, frames = 0, bullets = 0, towerHits = 0;
    bool finished = false;
    int Count(const std::string& prefix) const {
        int n = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            n += line.rfind(prefix, 0) == 0;
        return n;
    }
};

Story PlayTwice(int level, int lastWave, int32_t seed, bool defenders, const std::string& army = "") {
    Story first;
    std::string second;
    {
        BattleRun run;
        first.text = run.Play(level, lastWave, seed, 30 * 300, defenders, army);
        first.finished = run.finished;
        first.frames = run.frames;
        first.console = run.consoleDump;
        first.errors = run.consoleErrors;
        first.bullets = run.bullets;
        first.towerHits = run.towerHits;
        run.Finish();
    }
    {
        BattleRun run;
        second = run.Play(level, lastWave, seed, 30 * 300, defenders, army);
        run.Finish();
    }
    EXPECT_EQ(first.text, second) << "the same seed must tell the same story";
    return first;
}

::testing::AssertionResult Ended(const Story& story) {
    if (story.finished) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the battle did not end in " << story.frames << " frames:\n"
                                         << story.text << "\nconsole:\n"
                                         << story.console;
}

// How many lines of the story start with each prefix.
void ExpectCounts(const Story& story, std::initializer_list<std::pair<const char*, int>> expected) {
    for (const auto& [prefix, n] : expected)
        EXPECT_EQ(story.Count(prefix), n) << prefix << "\n" << story.text;
}

}  // namespace

TEST(BattleRunTest, TheTowerHoldsLevelOneThroughItsThreeWaves) {
    const Story story = PlayTwice(1, 3, 7, true);
    ASSERT_TRUE(Ended(story));
    // Row 101 six raiders (1001); row 102 eight raiders and four slingers (1003); row 103 three brutes
    // (1002), four slingers, a formation of 3 x 3 raiders around a warlord flag bearer (1005) and the elite
    // warlord itself. The defenders: the hero (who falls in the third wave: the 36th death), the healing
    // tower, the barrack and its two swordsmen.
    ExpectCounts(story, {{"spawn 1001", 22},
                         {"spawn 1002", 3},
                         {"spawn 1003", 8},
                         {"spawn 1005", 2},
                         {"dead ", 36},
                         {"game over true", 3},
                         {"game over false", 0},
                         {"level 103 wave 3", 1},
                         {"friend Hero1(Clone) 2 ", 1},
                         {"friend TowerHeal1(Clone) 3 ", 1},
                         {"friend TowerBarrack1(Clone) 4 ", 1},
                         {"friend Soldier1(Clone)", 2},
                         {"hero hp 0 / 900", 1}});
    EXPECT_GT(story.bullets, 0) << "the guns fire pooled bullets";
    EXPECT_EQ(story.Count("tower hp 0 "), 0) << "the towers stand";
    EXPECT_GT(story.Count("hero hp "), 10) << "the hero fights in front of them and is healed";
    EXPECT_EQ(story.errors, 0) << story.console;
    // When a battle rule on this road changes on purpose, print the story, check it by reading, and pin
    // the new digest.
    EXPECT_EQ(Vorlin::Hash::MD5Sum(story.text), "3887d6c358da7057908440e67f31ac78") << story.text;
}

TEST(BattleRunTest, TheSiegeOfLevelThreeTakesTheTower) {
    const Story story = PlayTwice(3, 1, 11, false);
    ASSERT_TRUE(Ended(story));
    EXPECT_EQ(story.Count("game over false"), 1) << story.text;
    EXPECT_EQ(story.Count("game over true"), 0);
    EXPECT_EQ(story.Count("tower hp 0 / 5000"), 1) << story.text;
    EXPECT_GT(story.towerHits, 0);
    EXPECT_EQ(story.errors, 0) << story.console;
    EXPECT_EQ(Vorlin::Hash::MD5Sum(story.text), "d0b44926e9ae06b5e9f088a0ec25f623") << story.text;
}

TEST(BattleRunTest, LevelFourBringsBombersFliersAFormationAndBothBosses) {
    const Story story = PlayTwice(4, 1, 5, false);
    ASSERT_TRUE(Ended(story));
    // Row 401: three sappers (1006), two blight worms (1007), two horse archers (1008), two fighters (1009),
    // two gunships (1010), a caller (1011) who summons raiders (1001), an airship (1012), the siege lord
    // (1013), the burrower (1014), and a formation of 2 x 3 legionaries (1015) around their flag bearer.
    // The burrower dies above ground: had it kept the waves paused, the battle would not end.
    ExpectCounts(story, {{"spawn 1006", 3},
                         {"spawn 1007", 2},
                         {"spawn 1008", 2},
                         {"spawn 1009", 2},
                         {"spawn 1010", 2},
                         {"spawn 1011", 1},
                         {"spawn 1012", 1},
                         {"spawn 1013", 1},
                         {"spawn 1014", 1},
                         {"spawn 1015", 6},
                         {"spawn 1001", 1},
                         {"dead ", 22},
                         {"game over true", 1},
                         {"game over false", 0}});
    EXPECT_GT(story.towerHits, 0) << "the bombers, fliers and bosses hit the tower";
    EXPECT_EQ(story.Count("tower hp 0 "), 0) << "and it stands";
    EXPECT_EQ(story.errors, 0) << story.console;
    EXPECT_EQ(Vorlin::Hash::MD5Sum(story.text), "cb81b9e7008e1e5d6dec0c8e868aedcf") << story.text;
}

namespace {

// Every defender kind of the demo: the main tower's gun, a beam, a chain laser, a mortar, a trap layer, a
// healing tower and a barrack, and the heroes 1 to 4 and 7 to 9 on a line in front of them.
const std::string kArmy = R"({
    {"Hero1", -6, 5}, {"Hero2", -4, 5}, {"Hero3", -2, 5}, {"Hero4", 0, 6}, {"Hero7", 2, 5}, {"Hero8", 4, 5},
    {"Hero9", 6, 5},
    {"BeamTower", -11, -2}, {"ChainLaserTower", 11, -2}, {"TowerLob1", -8, 0}, {"TowerTrap1", 8, 0},
    {"TowerHeal1", -5, 1}, {"TowerBarrack1", 5, 1},
})";

}  // namespace

// Every enemy kind comes on, and every defender takes the field.
void ExpectEveryKind(const Story& story) {
    for (int id = 1001; id <= 1015; ++id)
        EXPECT_GE(story.Count("spawn " + std::to_string(id)), 1) << id << "\n" << story.text;
    for (const char* name :
         {"MainTower", "Hero1", "Hero2", "Hero3", "Hero4", "Hero7", "Hero8", "Hero9", "BeamTower",
          "ChainLaserTower", "TowerLob1", "TowerTrap1", "TowerHeal1", "TowerBarrack1", "Soldier1"})
        EXPECT_GE(story.Count("friend " + std::string(name) + "(Clone)"), 1) << name << "\n" << story.text;
    EXPECT_GT(story.Count("dead "), 15);
    EXPECT_EQ(story.errors, 0) << story.console;
}

TEST(BattleRunTest, EveryKindHoldsLevelFive) {
    // Row 501: the raiders, brutes, slingers, shield bearers and the warlord in front of row 401's whole
    // bestiary, against every defender.
    const Story story = PlayTwice(5, 1, 13, false, kArmy);
    ASSERT_TRUE(Ended(story));
    ExpectEveryKind(story);
    ExpectCounts(story, {{"game over true", 1}, {"game over false", 0}, {"tower hp 0 / 5000", 0}});
    EXPECT_EQ(story.towerHits, 0) << "the defenders keep the enemies off the main tower";
    EXPECT_EQ(Vorlin::Hash::MD5Sum(story.text), "4374108d9f5c8b7f09437531f8170018") << story.text;
}

TEST(BattleRunTest, EveryKindFallsAtLevelSix) {
    // Row 601: the same host with eight times the hit points and twelve times the attack.
    const Story story = PlayTwice(6, 1, 17, false, kArmy);
    ASSERT_TRUE(Ended(story));
    ExpectEveryKind(story);
    ExpectCounts(story, {{"game over true", 0}, {"game over false", 1}, {"tower hp 0 / 5000", 1}});
    EXPECT_GT(story.towerHits, 0) << "the main tower falls last";
    EXPECT_EQ(Vorlin::Hash::MD5Sum(story.text), "7fe21551de3a95f31ffccd329ea45ebf") << story.text;
}
