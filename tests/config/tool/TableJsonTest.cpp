// The export tool's table sources: JSON in, JSON out, and the errors that name file, row and field.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include "../ConfigTestUtil.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "support/TempDir.h"

using namespace table;

namespace {

// Feeds one table's text to the reader and answers the error message, or an empty string when the
// text is accepted. No file is opened: the name made from the table is just the label that the
// messages start with. An exception of another type passes through and fails the calling test.
std::string BuildError(std::string_view table, std::string_view json) {
    Config config;
    try {
        ReadTableJson(config, table, json, std::string(table) + ".json");
    } catch (const TableSourceError& e) {
        return e.what();
    }
    return "";
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs. Binary mode and the string's own length keep zero bytes and line ends as they
// are. The folder must already exist, since ofstream creates none.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

}  // namespace

TEST(ConfigTableJson, ErrorsNameFileRowAndField) {
    struct Case {
        const char* table;
        const char* json;
        const char* error;
    };
    // Rows are counted from 1, but list elements from 0: in [1, true] the bad element is reported
    // as [1]. A number is accepted for an int field only if it is whole and fits 32 bits, so 1.5
    // and 3000000000 are both refused. A missing key counts as 0, which is why {} followed by a
    // row without an Id is a duplicate of key 0.
    const Case cases[] = {
        {"Enemy", R"([{"Id": 1}, {"Id": 2, "Hp": "lots"}])",
         "Enemy.json: row 2: field \"Hp\": expected a float, got string \"lots\""},
        {"Enemy", R"([{"Id": 1, "Speed": 2}])",
         "Enemy.json: row 1: field \"Speed\": no such field in table Enemy"},
        {"Enemy", R"([{"Id": 1.5}])", "Enemy.json: row 1: field \"Id\": expected an int, got number 1.5"},
        {"Enemy", R"([{"Id": 3000000000}])",
         "Enemy.json: row 1: field \"Id\": expected an int, got number 3000000000"},
        {"Enemy", R"([{"Id": 1, "ParamsFloat": 2}])",
         "Enemy.json: row 1: field \"ParamsFloat\": expected a list, got number 2"},
        {"Enemy", R"([{"Id": 1, "ParamsFloat": [1, true]}])",
         "Enemy.json: row 1: field \"ParamsFloat\"[1]: expected a float list element, got boolean true"},
        {"Enemy", R"([{"Id": 1, "AirGround": "Sea"}])",
         "Enemy.json: row 1: field \"AirGround\": no member of AirGround is called \"Sea\""},
        {"Enemy", R"([{"Id": 1, "Hp": 1e39}])",
         "Enemy.json: row 1: field \"Hp\": value out of float range, got number 1e+39"},
        // Half a step past the largest float rounds up to infinity, so it is no float.
        {"Enemy", R"([{"Id": 1, "Hp": 3.4028235677973366e38}])",
         "Enemy.json: row 1: field \"Hp\": value out of float range, got number 3.4028235677973366e+38"},
        {"Enemy", R"([{"Id": 4}, {"Id": 4}])",
         "Enemy.json: row 2: field \"Id\": duplicate key 4 (also in row 1)"},
        {"Enemy", R"([{}, {"Name": "x"}])",
         "Enemy.json: row 2: field \"Id\": duplicate key 0 (also in row 1)"},
        {"Enemy", R"([3])", "Enemy.json: row 1: expected a row object, got number 3"},
        {"Enemy", R"({"Id": 1})", "Enemy.json: expected an array of row objects for table Enemy, got object"},
        {"Region", R"([{"Id": 1, "CameraDarkEffect": 1}])",
         "Region.json: row 1: field \"CameraDarkEffect\": expected a bool, got number 1"},
        {"Boss", R"([{"Id": 1, "Name": 5}])",
         "Boss.json: row 1: field \"Name\": expected a string, got number 5"},
        {"Monsters", R"([])", "Monsters.json: no table is called Monsters"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildError(c.table, c.json), c.error) << c.json;
    // The column is counted from 1: in "[{]" the stray bracket is the third character.
    EXPECT_EQ(
        BuildError("Enemy", "[{]"),
        "Enemy.json: not valid JSON: parse error at line 1, column 3: syntax error while parsing object key "
        "- unexpected ']'; expected string literal");
    // Random bytes are named by where the text stops being JSON, never echoed back.
    EXPECT_EQ(
        BuildError("Enemy", "\x89\x01\xfe\x7f"),
        "Enemy.json: not valid JSON: parse error at line 1, column 1: syntax error while parsing value - "
        "invalid literal");
}

TEST(ConfigTableJson, TheLargestFloatsSurviveADumpAndARebuild) {
    Config config;
    // The first number is the largest float written out in full. The second, 3.4028235e38, lies
    // slightly above it as a double, but by less than half a float step, so it rounds back to the
    // largest float and must be accepted. The range check therefore has to judge the rounded
    // value, not the double.
    ReadTableJson(config, "Enemy",
                  R"([{"Id": 1, "Hp": 3.4028234663852886e38, "ParamsFloat": [-3.4028235e38]}])",
                  "Enemy.json");
    EXPECT_EQ(config.Enemy.at(0).Hp, std::numeric_limits<float>::max());
    const auto bytes = WriteTables(config);
    const auto loaded = Config::Load(bytes);
    ASSERT_NE(loaded, nullptr);
    const std::string dump = DumpJson(*loaded);
    // This short text is itself above the largest float when read as a double, so the rebuild
    // below depends on the rounding described above.
    EXPECT_NE(dump.find("\"Hp\": 3.4028235e+38"), std::string::npos);
    EXPECT_NE(dump.find("-3.4028235e+38"), std::string::npos);
    Config rebuilt;
    ReadTableDocument(rebuilt, dump, "dump.json");
    // Equal bytes show that no float moved by even one bit. The rows are written straight after
    // reading, without a call to BuildMaps.
    EXPECT_EQ(WriteTables(rebuilt), bytes);
}

TEST(ConfigTableJson, AcceptedSpellingsOfValues) {
    Config config;
    // 5.0 is a whole number and so passes as an int, and 7 passes as a float. Infinity is spelled
    // as the string "inf" because JSON has no literal for it. An enum may be given by member name
    // or by number, and the number 9 is kept although AirGround has no such member; only unknown
    // names are refused.
    ReadTableJson(config, "Enemy",
                  R"([{"Id": 5.0, "AirGround": "Air", "Hp": 7, "ParamsFloat": ["inf", -2.5]},
                      {"Id": 6, "AirGround": 9}])",
                  "Enemy.json");
    // Common is given as one object instead of an array of rows. Each call fills its own table in
    // the same Config, so the Enemy rows read before stay in place.
    ReadTableJson(config, "Common", R"({"Crit": 1.5, "EffectList": ["a", "b"]})", "Common.json");
    ReadTableJson(config, "Boss", R"([{"Id": 1, "HP": 9000000000}])", "Boss.json");
    // Reading fills the rows; the maps are built once, after the last read and before the first
    // lookup by key.
    config.BuildMaps();
    ASSERT_NE(config.GetEnemyById(5), nullptr);
    EXPECT_EQ(config.GetEnemyById(5)->AirGround, AirGround::Air);
    EXPECT_EQ(config.GetEnemyById(5)->Hp, 7.0f);
    EXPECT_EQ(config.GetEnemyById(5)->ParamsFloat.size(), 2u);
    EXPECT_TRUE(std::isinf(config.GetEnemyById(5)->ParamsFloat[0]));
    EXPECT_EQ(static_cast<int>(config.GetEnemyById(6)->AirGround), 9);
    EXPECT_EQ(config.GetCommon().EffectList, (std::vector<std::string>{"a", "b"}));
    // 9000000000 does not fit 32 bits, so this fails if the value passes through an int on the
    // way.
    EXPECT_EQ(config.Boss.at(0).HP, 9'000'000'000LL);
}

TEST(ConfigTableJson, BuildOfADumpGivesTheSameTables) {
    std::mt19937 rng(77);
    Config original;
    // Finite floats only, unlike the binary round trip: a JSON number cannot express infinity or
    // NaN.
    cfgtest::FillRandom(original, rng, 3, /*finiteFloats=*/true);
    const auto loaded = Config::Load(WriteTables(original));
    ASSERT_NE(loaded, nullptr);
    const std::string dump = DumpJson(*loaded);

    Config rebuilt;
    ReadTableDocument(rebuilt, dump, "dump.json");
    rebuilt.BuildMaps();
    // Three views of the same tables: the rows in memory, the bytes of the file and the text of
    // the dump. The comparison is with the loaded copy, which is what the dump was made from.
    EXPECT_EQ(cfgtest::Difference(*loaded, rebuilt), "");
    EXPECT_EQ(WriteTables(rebuilt), WriteTables(*loaded));
    EXPECT_EQ(DumpJson(rebuilt), dump);
}

TEST(ConfigTableJson, DumpShapeAndShortFloats) {
    Config config;
    ReadTableJson(config, "EnemyTroop", R"([{"Id": 2, "MoveSpeed": 1.1}])", "EnemyTroop.json");
    ReadTableJson(config, "TowerIn", R"([{"Id": 1, "TowerType": 2}])", "TowerIn.json");
    const std::string dump = DumpJson(config);
    // As a double, the float nearest 1.1 is about 1.10000002. The comma in the pattern makes sure
    // the dump stops at the shortest text that gives the same float.
    EXPECT_NE(dump.find("\"MoveSpeed\": 1.1,"), std::string::npos) << dump.substr(0, 400);
    EXPECT_NE(dump.find("\"TowerType\": \"Ground\""), std::string::npos);
    EXPECT_NE(dump.find("\"Common\": []"), std::string::npos);  // no Common row: an empty array
    EXPECT_NE(dump.find("\"EnemyId\": 0"), std::string::npos);  // defaults included
}

TEST(ConfigTableJson, FolderSourcesAndTheDemoTables) {
    vtest::TempDir dir;
    Write(dir.Path() / "Enemy.json", R"([{"Id": 1}])");
    // A file without the .json ending is passed over, while a .json file whose name matches no
    // table is an error, so a misspelt table name cannot go unnoticed.
    Write(dir.Path() / "README.md", "not a table");
    auto config = ReadTableSources(dir.Path());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Enemy.size(), 1u);
    Write(dir.Path() / "Enemys.json", "[]");
    try {
        ReadTableSources(dir.Path());
        // Reached only if nothing was thrown. The try block is used instead of EXPECT_THROW
        // because the message is checked too.
        ADD_FAILURE() << "an unknown table file was accepted";
    } catch (const TableSourceError& e) {
        EXPECT_STREQ(e.what(), "Enemys.json: no table is called Enemys");
    }

    // The demo content builds into a file that the client reads, with the rows the battle reads first.
    const auto demo = ReadTableSources(vtest::SourceDir() / "content" / "tables");
    // Going through the binary file also prepares the lookups by key: the getters below work on a
    // loaded Config with no call to BuildMaps.
    const auto file = Config::Load(WriteTables(*demo));
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->GetEnemyById(1001), nullptr);
    EXPECT_GT(file->GetEnemyById(1001)->Hp, 0.0f);
    ASSERT_NE(file->GetEnemyTroopById(1), nullptr);
    // Follows a reference between tables: the enemy that troop 1 names must have a row of its own.
    ASSERT_NE(file->GetEnemyById(file->GetEnemyTroopById(1)->EnemyId), nullptr);
    ASSERT_NE(file->GetEnemyGroupById(101), nullptr);
    // Troops is a flat list whose length must be a multiple of five, as is IdlegGroups below. An
    // empty list passes as well.
    EXPECT_EQ(file->GetEnemyGroupById(101)->Troops.size() % 5, 0u);
    ASSERT_NE(file->GetBuffEffectById(1), nullptr);
    ASSERT_NE(file->GetSoldierById(1), nullptr);
    ASSERT_NE(file->GetTowerInLevelByLevel(1), nullptr);
    EXPECT_GT(GetFloatField(*file->GetTowerInLevelByLevel(1), "Soldier_HP_3"), 0.0f);
    EXPECT_EQ(file->GetCommon().EffectLimit.size(), 4u);
    EXPECT_EQ(file->GetCommon().IdlegGroups.size() % 5, 0u);
    EXPECT_GT(file->GetCommon().Crit, 1.0f);
}

// The tool itself, when the build has made it: exit codes and a build of its own dump.
TEST(ConfigTool, BuildAndDumpFromTheCommandLine) {
    // CTest runs the suite in <build>/tests, which is where BinaryDir falls back to without its variable.
    std::filesystem::path tool;
    // Tries the binary folder and then its parent, which covers a fallback to <build>/tests as
    // well as <build> itself. The first match wins.
    for (const auto& root : {vtest::BinaryDir(), vtest::BinaryDir().parent_path()}) {
        if (std::filesystem::exists(root / "app" / "vorlin-config" / "vorlin-config")) {
            tool = root / "app" / "vorlin-config" / "vorlin-config";
            break;
        }
    }
    if (tool.empty()) GTEST_SKIP() << "vorlin-config not built";
    vtest::TempDir dir;
    // Runs the tool through the shell and answers its exit code. Each run overwrites out.txt and
    // err.txt, so a caller must read or rename them before the next run. A shell that does not
    // exit normally gives -1, and shells report a command killed by a signal as a status above
    // 128, so a crash cannot pass for 0, 1 or 2.
    auto run = [&](const std::string& args) {
        const std::string cmd = tool.string() + " " + args + " >" + (dir.Path() / "out.txt").string() +
                                " 2>" + (dir.Path() / "err.txt").string();
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const auto src = vtest::SourceDir() / "content" / "tables";
    // Nothing in the test creates the Data folder, so the tool has to make it for its output.
    const auto bin = dir.Path() / "Data" / "Config.bin";
    ASSERT_EQ(run("build " + src.string() + " " + bin.string()), 0);
    ASSERT_EQ(run("dump " + bin.string()), 0);
    // Moves the dump away before the next run writes a new out.txt. The build then takes this
    // single document where the first one took a folder.
    std::filesystem::rename(dir.Path() / "out.txt", dir.Path() / "dump.json");
    const auto again = dir.Path() / "again.bin";
    ASSERT_EQ(run("build " + (dir.Path() / "dump.json").string() + " " + again.string()), 0);
    std::ifstream a(bin, std::ios::binary), b(again, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration; the {} is the
    // end-of-stream iterator.
    const std::string ab((std::istreambuf_iterator<char>(a)), {}),
        bb((std::istreambuf_iterator<char>(b)), {});
    EXPECT_EQ(ab, bb);

    std::string damaged = ab;
    // One flipped bit in the last byte of the body is enough, as the digest in the header no
    // longer matches.
    damaged.back() ^= 1;
    Write(dir.Path() / "bad.bin", damaged);
    EXPECT_EQ(run("dump " + (dir.Path() / "bad.bin").string()), 1);  // InvalidData
    Write(dir.Path() / "Enemy.json", R"([{"Id": "x"}])");
    EXPECT_EQ(run("build " + dir.Path().string() + " " + (dir.Path() / "x.bin").string()), 1);
    std::ifstream err(dir.Path() / "err.txt");
    const std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find("Enemy.json: row 1: field \"Id\""), std::string::npos) << text;
    // A refused build must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.bin"));
    // An unknown command gives 2, which sets wrong usage apart from the 1 for bad data.
    EXPECT_EQ(run("frobnicate"), 2);

    // Only regular files are read, each failure one line; /dev/zero would otherwise be read forever.
    std::string noise(4096, '\0');
    // The standard fixes the output of mt19937 for a given seed, so the noise is the same on every
    // run. The expected messages below depend on these bytes: another seed may fail at a different
    // place with a different text.
    std::mt19937 rng(5);
    for (char& ch : noise)
        ch = static_cast<char>(rng());
    Write(dir.Path() / "noise.bin", noise);
    // The folder is the one the first build created. The path in out must stay unused until the
    // loop is over, since each case checks that no file has appeared there.
    const std::string folder = (dir.Path() / "Data").string(), out = (dir.Path() / "y.bin").string();
    struct Case {
        std::string args;
        std::string line;
    };
    const Case cases[] = {
        {"dump " + folder, "vorlin-config: " + folder + ": a folder, not a file"},
        {"dump /dev/zero", "vorlin-config: /dev/zero: not a regular file"},
        {"build /dev/zero " + out, "vorlin-config: /dev/zero: not a regular file"},
        {"dump " + (dir.Path() / "noise.bin").string(),
         "vorlin-config: " + (dir.Path() / "noise.bin").string() +
             ": not a configuration file, or a damaged one: Negative string length (at byte 4)"},
        {"build " + (dir.Path() / "noise.bin").string() + " " + out,
         "vorlin-config: noise.bin: not valid JSON: parse error at line 1, column 1: syntax error while "
         "parsing "
         "value - invalid literal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), 1);
        std::ifstream e(dir.Path() / "err.txt");
        const std::string line((std::istreambuf_iterator<char>(e)), {});
        // Compares the whole of the error output, so a second line or a missing line end fails
        // too.
        EXPECT_EQ(line, c.line + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    // The largest floats: the dump's shortest text of them builds back into the same file.
    const auto sources = dir.Path() / "largest";
    // A folder of its own keeps out the faulty Enemy.json written above, and it has to exist
    // before Write can put a file in it.
    std::filesystem::create_directories(sources);
    Write(sources / "Enemy.json",
          R"([{"Id": 1, "Hp": 3.4028234663852886e38, "ParamsFloat": [-3.4028234663852886e38]}])");
    const auto largest = dir.Path() / "largest.bin";
    ASSERT_EQ(run("build " + sources.string() + " " + largest.string()), 0);
    ASSERT_EQ(run("dump " + largest.string()), 0);
    std::filesystem::rename(dir.Path() / "out.txt", dir.Path() / "largest.json");
    // Now out is written for the first time, with a build that must succeed. Both files are then
    // compared byte for byte.
    ASSERT_EQ(run("build " + (dir.Path() / "largest.json").string() + " " + out), 0);
    std::ifstream l(largest, std::ios::binary), y(out, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(l)), {}),
              std::string((std::istreambuf_iterator<char>(y)), {}));
}
