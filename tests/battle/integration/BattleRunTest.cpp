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
#include "battle/units/TableLookup.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "engine/core/Random.h"
#include "engine/script/ScriptState.h"
#include "framework/io/Hash.h"
#include "support/TempDir.h"

using namespace battletest;

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One battle from a fresh battle root. A fixture object per run, so the second run starts from nothing the
// first one left (pool, registry, handles, tables).
class BattleRun : public BattleFixture {
public:
    void TestBody() override {}
    void Finish() { TearDown(); }

    std::string Play(int32_t seed, int maxFrames) {
        LoadDemoTables();
        std::map<std::string, std::string> files;
        for (const auto& entry :
             std::filesystem::directory_iterator(vtest::SourceDir() / "content/Assets/Battle"))
            if (entry.path().extension() == ".prefab")
                files[entry.path().filename().string()] = ReadText(entry.path());
        Assets(files, 1);
        Pool();
        UnitRegistry();
        engine::Random::InitState(seed);

        auto& lua = Lua();
        lua.DoString(ReadText(vtest::SourceDir() / "tests/battle/integration/battle_run.lua"), "battle_run");
        const engine::script::LuaRef tick = lua.Global("tick");
        const float dt = 1.f / 30;
        int frame = 0;
        for (; frame < maxFrames && agentOver.empty(); ++frame) {
            clock.Step(dt);
            tick.Call({frame, dt});
            if (lua.DoString("return log[#log]").ToString().rfind("game over", 0) == 0) agentOver = "yes";
        }
        frames = frame;
        return lua.Global("summary").Call({}).at(0).ToString();
    }

    std::string agentOver;
    int frames = 0;

private:
    void LoadDemoTables() {
        const auto cfg = table::ReadTableSources(vtest::SourceDir() / "content/tables");
        std::vector<std::uint8_t> bytes = table::WriteTables(*cfg);
        table::Config::SetByteSource(
            [bytes](const std::string& path) -> std::optional<std::vector<std::uint8_t>> {
                if (path == table::Config::filePath) return bytes;
                return std::nullopt;
            });
        table::Config::ResetInstanceForTesting();
        TableLookup::ResetForTesting();
    }
};

}  // namespace

TEST(BattleRunTest, AWholeWaveIsWonAndTheSameSeedTellsTheSameStory) {
    std::string first, second;
    {
        BattleRun run;
        first = run.Play(7, 30 * 120);
        EXPECT_EQ(run.agentOver, "yes") << "the battle did not end in " << run.frames << " frames:\n"
                                        << first;
        run.Finish();
    }
    {
        BattleRun run;
        second = run.Play(7, 30 * 120);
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
    // Row 101 of the challenge waves: six raiders (enemy 1001), one after the other.
    EXPECT_EQ(count("spawn 1001"), 6) << first;
    EXPECT_EQ(count("dead "), 6) << first;
    EXPECT_EQ(count("gold "), 6) << first;
    EXPECT_EQ(count("game over true"), 1) << first;
    EXPECT_EQ(count("game over false"), 0) << first;

    // The digest of the whole story. When a battle rule on this road changes on purpose, print the story,
    // check it by reading, and pin the new digest.
    EXPECT_EQ(Vorlin::Hash::MD5Sum(first), "fa1637180fee3071b99340abe6af820c") << first;
}
