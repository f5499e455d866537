// The battle's table lookups: typed rows by key, each miss written once, and a missing or damaged
// configuration file read once per source rather than at every lookup.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/units/TableLookup.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/tables/TableRows.h"

using namespace Battle;
using battletest::BattleFixture;

namespace {

class TableLookupTest : public BattleFixture {};

// Rows are found by their own key field, Id for Enemy and Level for TowerInLevel, while Common is
// a single record looked up without a key.
TEST_F(TableLookupTest, TypedLookupsAnswerRowsAndWriteEachMissOnce) {
    Tables(R"({"Enemy": [{"Id": 3, "Name": "orc"}], "TowerInLevel": [{"Level": 2, "Soldier_ATK_1": 4}],
               "Common": {"Crit": 1.5}})");
    ASSERT_NE(TableLookup::Enemy(3), nullptr);
    EXPECT_EQ(TableLookup::Enemy(3)->Name, "orc");
    ASSERT_NE(TableLookup::TowerInLevel(2), nullptr);
    EXPECT_FLOAT_EQ(TableLookup::TowerInLevel(2)->Soldier_ATK_1, 4);
    ASSERT_NE(TableLookup::Common(), nullptr);
    EXPECT_FLOAT_EQ(TableLookup::Common()->Crit, 1.5f);
    // Three rounds of the same two misses: each must answer null every time but be written only in
    // the first round.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TableLookup::Enemy(4), nullptr);
        EXPECT_EQ(TableLookup::Region(4), nullptr);
    }
    EXPECT_EQ(log.Count("battle: table Enemy has no row 4"), 1);
    EXPECT_EQ(log.Count("battle: table Region has no row 4"), 1);
    // The shared prefix counts both tables together, so 2 also shows that the successful lookups
    // wrote nothing.
    EXPECT_EQ(log.Count("battle: table"), 2) << log.Dump();

    Tables("{}");
    EXPECT_EQ(TableLookup::Common(), nullptr);
    EXPECT_EQ(TableLookup::Common(), nullptr);
    // Common has no key, so its miss is written as row 0, and the second lookup stays silent.
    EXPECT_EQ(log.Count("battle: table Common has no row 0"), 1);
}

TEST_F(TableLookupTest, AMissingOrDamagedFileIsReadOnceUntilItsSourceChanges) {
    Tables("{}");  // the fixture restores the source afterwards
    // An empty file means the source finds nothing; why is the text the log must hold for that
    // kind of damage.
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> file;
        const char* why;
    };
    std::vector<std::uint8_t> badDigest = table::WriteTables(table::Config{});
    // Flipping one bit of an otherwise well-formed file is enough to make the load fail at the
    // header check.
    badDigest.back() ^= 0x01;
    const Case cases[] = {
        {"missing", std::nullopt, "Data/Config.bin is missing"},
        {"bad digest", badDigest, "Data/Config.bin failed its header check"},
        {"cut short", std::vector<std::uint8_t>(64, 0x5a), "Out of struct bound"},
    };
    for (const Case& c : cases) {
        int reads = 0;
        // Setting a source makes the next lookup read again, so each case starts afresh although
        // the one before it failed. The counter is captured by reference and belongs to this
        // round.
        table::Config::SetByteSource([&reads, &c](const std::string&) {
            ++reads;
            return c.file;
        });
        // Log counts below are per case, so lines of the previous case must go first.
        log.Clear();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(TableLookup::Tables(), nullptr) << c.name;
            EXPECT_EQ(TableLookup::Common(), nullptr) << c.name;
            EXPECT_EQ(TableLookup::Enemy(3), nullptr) << c.name;
        }
        // Nine lookups through three different functions share one read: the failure itself is
        // remembered, not only a success.
        EXPECT_EQ(reads, 1) << c.name;
        EXPECT_EQ(log.Count("battle: no configuration tables"), 1) << c.name << "\n" << log.Dump();
        EXPECT_EQ(log.Count(c.why), 1) << c.name << "\n" << log.Dump();
        EXPECT_EQ(log.Count("has no row"), 0) << "no row misses without tables";
    }

    // Valid tables after three failures: a remembered failure must end with its source.
    Tables(R"({"Enemy": [{"Id": 3}]})");
    EXPECT_NE(TableLookup::Enemy(3), nullptr) << "a new source is read again";
}

}  // namespace
