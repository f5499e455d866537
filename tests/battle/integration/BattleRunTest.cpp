// One whole battle of the battle core, headless and driven by a script: the demo tables' first challenge
// wave spawns from the demo unit templates, the main tower's hits go through the damage resolution, the
// enemies die and pay gold, and the win test ends the battle. Two runs from the same seed must tell the same
// story, and the story's digest is pinned so that a change to any battle rule on this road shows up here.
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

    std::string Play(int32_t seed, int maxFrames) {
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
        consoleDump = log.Dump();
        consoleErrors = log.Errors();
        return lua.Global("summary").Call({}).at(0).ToString();
    }

    bool finished = false;
    std::string consoleDump;
    int consoleErrors = 0;
    int frames = 0;
};

}  // namespace

TEST(BattleRunTest, ThreeWavesAreWonAndTheSameSeedTellsTheSameStory) {
    std::string first, second, consoleDump;
    int consoleErrors = 0;
    {
        BattleRun run;
        first = run.Play(7, 30 * 300);
        EXPECT_TRUE(run.finished) << "the battle did not end in " << run.frames << " frames:\n"
                                  << first << "\nconsole:\n"
                                  << run.consoleDump;
        consoleDump = run.consoleDump;
        consoleErrors = run.consoleErrors;
        run.Finish();
    }
    {
        BattleRun run;
        second = run.Play(7, 30 * 300);
        run.Finish();
    }
    EXPECT_EQ(first, second);

    auto count = [&](const std::string& prefix) {
        int n = 0;
        std::istringstream in(first);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) ++n;
        return n;
    };
    // Level 1 of the challenge waves: row 101 six raiders (1001); row 102 eight raiders and four runners
    // (1003) from the first fixed point; row 103 three brutes (1002), five fliers (1004) from the second
    // fixed point, a formation of 3 x 3 raiders around an elite flag bearer (1005) and the elite itself.
    const std::pair<const char*, int> expected[] = {
        {"spawn 1001", 22},     {"spawn 1002", 3},       {"spawn 1003", 4}, {"spawn 1004", 5},
        {"spawn 1005", 2},      {"dead ", 36},           {"gold ", 36},     {"game over true", 3},
        {"game over false", 0}, {"level 103 wave 3", 1},
    };
    for (const auto& [prefix, n] : expected)
        EXPECT_EQ(count(prefix), n) << prefix << "\n" << first;
    EXPECT_EQ(consoleErrors, 0) << consoleDump;

    // The digest of the whole story. When a battle rule on this road changes on purpose, print the story,
    // check it by reading, and pin the new digest.
    EXPECT_EQ(Vorlin::Hash::MD5Sum(first), "9b82f2ca4921e39e60030d757b0673fd") << first;
}
