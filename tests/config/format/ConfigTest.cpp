// The container: the once-only load through Instance, its failures, the keyed lookups and the miss lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ConfigTestUtil.h"
#include "config/format/Config.h"
#include "config/format/ConfigError.h"
#include "config/format/DebuggerTarget.h"
#include "config/format/FileWriter.h"
#include "engine/core/Debug.h"
#include "support/ConsoleCapture.h"

using namespace table;
using cfgtest::Pos;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes a row whose only entry is Int32 field 0, the field that holds the key (Id or Level) in
// the tables used here. Calling it twice with one table and key is how the tests make duplicates.
void KeyedRow(FileWriter& w, TableId table, std::int32_t key) {
    w.BeginRow(Pos(table));
    w.WriteTag(ValueKind::Int32, 0);
    w.WriteInt32(key);
    w.EndRow();
}

// The row order matters to the tests. Enemy 1002 must be row 1, and TowerInLevel 7 comes before 3
// so that a key never matches its row position.
Bytes SmallFile() {
    FileWriter w;
    KeyedRow(w, TableId::Enemy, 1001);
    KeyedRow(w, TableId::Enemy, 1002);
    KeyedRow(w, TableId::TowerInLevel, 7);
    KeyedRow(w, TableId::TowerInLevel, 3);
    KeyedRow(w, TableId::SkillMainLevel, 2);
    // Common rows are written without a key. Field 21 is Crit, and three different values let a
    // test tell which row GetCommon returns.
    for (float crit : {1.5f, 2.5f, 3.5f}) {
        w.BeginRow(Pos(TableId::Common));
        w.WriteTag(ValueKind::Float, 21);
        w.WriteFloat(crit);
        w.EndRow();
    }
    return w.Finish();
}

struct Line {
    int level;
    std::string text;
};

// Keeps each line with its level, unfiltered and in order of arrival, so tests can check the text
// and the number of lines.
class RecordingTarget : public LogTarget {
public:
    void WriteLog(int level, const std::string& msg) override { lines.push_back({level, msg}); }
    std::vector<Line> lines;
};

// Instance state is process-wide; every test here starts and ends with none cached and the console captured.
class ConfigInstance : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears whatever an earlier test cached before the capture starts, so the captured lines
        // belong to this test alone.
        Config::ResetInstanceForTesting();
        console = std::make_unique<vtest::ConsoleCapture>();
    }
    void TearDown() override {
        // The source installed by Serve captures this fixture, so it has to be dropped before the
        // fixture is destroyed.
        Config::SetByteSource(nullptr);
        Config::ResetInstanceForTesting();
        console.reset();
    }
    // The lambda holds its own copy of the file, so each read gets the same bytes however often
    // Instance retries. It also records the call and the path asked for.
    void Serve(Bytes file) {
        Config::SetByteSource([this, file](const std::string& path) -> std::optional<Bytes> {
            ++reads;
            paths.push_back(path);
            return file;
        });
    }
    int CrackLines() const {
        int n = 0;
        // Counts exact matches among error lines only. The spelling of the text is part of what is
        // checked.
        for (const std::string& text : console->Texts(engine::LogType::Error))
            n += text == "combin file crack!";
        return n;
    }

    // Calls made to the byte source. Compared with the number of Instance calls, it shows whether
    // a result was cached or read again.
    int reads = 0;
    std::vector<std::string> paths;
    // Held by pointer so that capturing starts in SetUp and stops in TearDown, after the reset.
    std::unique_ptr<vtest::ConsoleCapture> console;
};

}  // namespace

TEST_F(ConfigInstance, LoadsOnceAndKeepsTheContainer) {
    Serve(SmallFile());
    // Installing a source reads nothing; the status changes only once Instance is called.
    EXPECT_EQ(Config::LastLoadStatus(), LoadStatus::NotLoaded);
    const Config* first = Config::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Config::Instance(), first);
    // Two Instance calls but one read: the second is answered from the cached container.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(paths, std::vector<std::string>{"Data/Config.bin"});
    EXPECT_EQ(Config::LastLoadStatus(), LoadStatus::Loaded);
    EXPECT_EQ(first->TableLogger.TargetCount(), 1u);
    EXPECT_TRUE(console->lines().empty());
}

TEST_F(ConfigInstance, MissingFileAnswersNoneEveryTime) {
    // The default source has no file.
    EXPECT_EQ(Config::Instance(), nullptr);
    EXPECT_EQ(Config::LastLoadStatus(), LoadStatus::MissingFile);
    Config::SetByteSource([this](const std::string&) -> std::optional<Bytes> {
        ++reads;
        return std::nullopt;
    });
    EXPECT_EQ(Config::Instance(), nullptr);
    EXPECT_EQ(Config::Instance(), nullptr);
    // Two calls, two reads: a missing file is not remembered, which is what lets a later call
    // succeed.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(Config::LastLoadStatus(), LoadStatus::MissingFile);
    // Once the packages hold it, the next call loads.
    Serve(SmallFile());
    EXPECT_NE(Config::Instance(), nullptr);
}

TEST_F(ConfigInstance, HeaderFailureLogsCrackEveryTimeAndCachesNothing) {
    Bytes file = SmallFile();
    // The last byte belongs to the final Crit value. Flipping one bit there leaves every length
    // intact, so the digest check is what rejects the file.
    file.back() ^= 0x40;
    Serve(file);
    EXPECT_EQ(Config::Instance(), nullptr);
    EXPECT_EQ(Config::Instance(), nullptr);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(CrackLines(), 2);
    EXPECT_EQ(Config::LastLoadStatus(), LoadStatus::HeaderFailed);
}

TEST_F(ConfigInstance, MalformedBodiesAndDuplicateKeysThrowAndCacheNothing) {
    FileWriter dupEnemy;
    KeyedRow(dupEnemy, TableId::Enemy, 5);
    KeyedRow(dupEnemy, TableId::Enemy, 5);
    FileWriter keyless;  // two rows without their key field both get key 0
    keyless.BeginRow(Pos(TableId::Soldier));
    keyless.EndRow();
    keyless.BeginRow(Pos(TableId::Soldier));
    keyless.WriteTag(ValueKind::String, 1);
    keyless.WriteString("x");
    keyless.EndRow();
    FileWriter dupLevel;
    KeyedRow(dupLevel, TableId::SkillMainLevel, 4);
    KeyedRow(dupLevel, TableId::SkillMainLevel, 4);
    FileWriter cut;
    // The row tag is followed by a size of 1000 and then nothing, so the row claims far more bytes
    // than the file has.
    cut.WriteTag(ValueKind::Row, Pos(TableId::Enemy));
    cut.WriteInt32(1000);

    struct Case {
        const char* name;
        Bytes file;
        ConfigErrorCode code;
    };
    const Case cases[] = {
        {"duplicate Enemy Id", dupEnemy.Finish(), ConfigErrorCode::DuplicateKey},
        {"two keyless Soldier rows", keyless.Finish(), ConfigErrorCode::DuplicateKey},
        {"duplicate SkillMainLevel Level", dupLevel.Finish(), ConfigErrorCode::DuplicateKey},
        {"row past the end", cut.Finish(), ConfigErrorCode::BadRowSize},
    };
    for (const Case& c : cases) {
        reads = 0;
        Serve(c.file);
        // The second attempt must fail the same way. With one read per attempt, reads reaching 2
        // shows that a throwing load leaves nothing cached.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                Config::Instance();
                ADD_FAILURE() << c.name << " loaded";
            } catch (const ConfigError& e) {
                EXPECT_EQ(e.Code(), c.code) << c.name;
            }
            // The status is set even though Instance leaves by an exception.
            EXPECT_EQ(Config::LastLoadStatus(), LoadStatus::Malformed) << c.name;
        }
        EXPECT_EQ(reads, 2) << c.name;
    }
    FileWriter dup;
    KeyedRow(dup, TableId::Enemy, 5);
    KeyedRow(dup, TableId::Enemy, 5);
    try {
        // Load throws the same error without going through Instance, and the message names both
        // the key and the table.
        Config::Load(dup.Finish());
    } catch (const ConfigError& e) {
        EXPECT_STREQ(e.what(), "Duplicate key 5 in table Enemy");
    }
}

TEST(ConfigLookup, ByIdAndByLevelWithMissLines) {
    const auto config = Config::Load(SmallFile());
    ASSERT_NE(config, nullptr);
    auto target = std::make_shared<RecordingTarget>();
    config->TableLogger.AddTarget(target);

    const EnemyDefine* enemy = config->GetEnemyById(1002);
    ASSERT_NE(enemy, nullptr);
    // The lookup returns the address of the row inside the list, not of a copy.
    EXPECT_EQ(enemy, &config->Enemy[1]);
    // Level tables are found by the Level value, not by row position.
    ASSERT_NE(config->GetTowerInLevelByLevel(3), nullptr);
    EXPECT_EQ(config->GetTowerInLevelByLevel(3)->Level, 3);
    // Row 1 exists here and holds Level 3, so a lookup by position would wrongly find something
    // for 1.
    EXPECT_EQ(config->GetTowerInLevelByLevel(1), nullptr);
    EXPECT_EQ(config->GetSkillMainLevelByLevel(2), &config->SkillMainLevel[0]);
    EXPECT_EQ(target->lines.size(), 1u);  // the miss of level 1

    target->lines.clear();
    EXPECT_EQ(config->GetEnemyById(7), nullptr);
    ASSERT_EQ(target->lines.size(), 1u);
    // Level 3 is the one DebuggerTarget prints as Error.
    EXPECT_EQ(target->lines[0].level, 3);
    EXPECT_EQ(target->lines[0].text, "GetEnemyById failed, Id: 7");

    // A fallback is answered without a line.
    const EnemyDefine fallback;
    EXPECT_EQ(config->GetEnemyById(7, &fallback), &fallback);
    EXPECT_EQ(target->lines.size(), 1u);

    EXPECT_EQ(config->GetTowerMainLevelByLevel(-4), nullptr);
    EXPECT_EQ(config->GetPVPRankingRewardsById(12), nullptr);
    // One line from the earlier Enemy miss plus one for each of the two misses above. Negative
    // keys are looked up and reported like others.
    ASSERT_EQ(target->lines.size(), 3u);
    EXPECT_EQ(target->lines[1].text, "GetTowerMainLevelByLevel failed, Level: -4");
    EXPECT_EQ(target->lines[2].text, "GetPVPRankingRewardsById failed, Id: 12");
}

TEST(ConfigLookup, CommonIsTheFirstCommonRow) {
    const auto config = Config::Load(SmallFile());
    ASSERT_NE(config, nullptr);
    ASSERT_EQ(config->Common.size(), 3u);
    EXPECT_EQ(&config->GetCommon(), &config->Common[0]);
    // 1.5 is the first of the 1.5, 2.5 and 3.5 written by SmallFile.
    EXPECT_EQ(config->GetCommon().Crit, 1.5f);
    // Every field not in the file keeps its default.
    EXPECT_TRUE(config->GetCommon().IdlegGroups.empty());
    EXPECT_EQ(config->GetCommon().ShieldRate, 0.0f);
    EXPECT_EQ(config->GetBuildID(), "fe27609c5f090e6017c1830ec47bc398");

    const auto none = Config::Load(FileWriter().Finish());
    ASSERT_NE(none, nullptr);
    // With no Common row there is nothing to refer to, so GetCommon throws instead of answering
    // with defaults.
    EXPECT_THROW(none->GetCommon(), std::out_of_range);
}

TEST(ConfigLookup, ClearEmptiesListsAndMaps) {
    auto config = Config::Load(SmallFile());
    ASSERT_NE(config, nullptr);
    config->Clear();
    EXPECT_TRUE(config->Enemy.empty());
    EXPECT_TRUE(config->Common.empty());
    // The key map must be emptied together with the list, or this lookup would answer with a row
    // that no longer exists.
    EXPECT_EQ(config->GetEnemyById(1001), nullptr);
}

TEST(ConfigLookup, FloatFieldsByName) {
    FileWriter w;
    w.BeginRow(Pos(TableId::TowerInLevel));
    w.WriteTag(ValueKind::Int32, 0);
    w.WriteInt32(7);
    w.WriteTag(ValueKind::Float, 0x2F);  // index 47 is Soldier_ATK_3, after the fields of soldiers 4 and 5
    w.WriteFloat(33.0f);
    w.WriteTag(ValueKind::Float, 48);
    w.WriteFloat(300.0f);
    // Written after 47 and 48 on purpose: the tag carries the field index, so entries may come in
    // any order.
    w.WriteTag(ValueKind::Float, 46);
    w.WriteFloat(500.0f);
    w.EndRow();
    const auto config = Config::Load(w.Finish());
    ASSERT_NE(config, nullptr);
    const TowerInLevelDefine& row = *config->GetTowerInLevelByLevel(7);
    EXPECT_EQ(row.Soldier_ATK_3, 33.0f);
    EXPECT_EQ(GetFloatField(row, "Soldier_ATK_3"), 33.0f);
    EXPECT_EQ(GetFloatField(row, "Soldier_HP_3"), 300.0f);
    EXPECT_EQ(GetFloatField(row, "Soldier_HP_5"), 500.0f);
    // A float field absent from the file is still a valid name and gives its default, 0.
    EXPECT_EQ(GetFloatField(row, "Soldier_ATK_1"), 0.0f);
    EXPECT_THROW(GetFloatField(row, "Soldier_ATK_6"), std::invalid_argument);
    EXPECT_THROW(GetFloatField(row, "Level"), std::invalid_argument);  // a field, but not a float
    // Names are matched with their case.
    EXPECT_THROW(GetFloatField(row, "soldier_atk_3"), std::invalid_argument);
}

TEST(ConfigLogger, TargetsInOrderAndTheDebuggerLine) {
    TableLogger logger;
    auto a = std::make_shared<RecordingTarget>();
    auto b = std::make_shared<RecordingTarget>();
    logger.AddTarget(a);
    logger.AddTarget(b);
    // Adding a target again is not filtered out, so a receives each line twice and b once.
    logger.AddTarget(a);
    logger.Error("{1} and {0}, {2}", {"x", "y"});
    ASSERT_EQ(a->lines.size(), 2u);
    ASSERT_EQ(b->lines.size(), 1u);
    // Placeholders are filled by index, not by order: {1} gives y and {0} gives x. {2} has no
    // argument and stays in the text as written.
    EXPECT_EQ(b->lines[0].text, "y and x, {2}");
    EXPECT_EQ(b->lines[0].level, 3);

    EXPECT_EQ(DebuggerTarget::FormatLine(0, "m"), "Table [Debug] m");
    EXPECT_EQ(DebuggerTarget::FormatLine(2, "m"), "Table [Warn] m");
    EXPECT_EQ(DebuggerTarget::FormatLine(3, "m"), "Table [Error] m");
    EXPECT_EQ(DebuggerTarget::FormatLine(9, "m"), "Table [Unknown] m");

    vtest::ConsoleCapture capture;
    DebuggerTarget target;
    target.WriteLog(1, "loaded");
    target.WriteLog(3, "GetEnemyById failed, Id: 7");
    // Level 4 produces no console line at all, which is why only two of the three calls are
    // captured.
    target.WriteLog(4, "dropped");
    const auto console = capture.lines();
    ASSERT_EQ(console.size(), 2u);
    EXPECT_EQ(console[0].type, engine::LogType::Log);
    EXPECT_EQ(console[0].text, "Table [Info] loaded");
    EXPECT_EQ(console[1].type, engine::LogType::Error);
    EXPECT_EQ(console[1].text, "Table [Error] GetEnemyById failed, Id: 7");
}
