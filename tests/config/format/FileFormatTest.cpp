// The byte format: header results, body and row reading rules, malformed rows.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "../ConfigTestUtil.h"
#include "config/format/Config.h"
#include "config/format/ConfigError.h"
#include "config/format/FileHeader.h"
#include "config/format/FileReader.h"
#include "config/format/FileWriter.h"

using namespace table;
using cfgtest::OneRow;
using cfgtest::Pos;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A small body with one EnemyTroop row, so the digest covers something.
Bytes SampleBody() {
    // The result is 16 bytes without a header: a 4-byte row tag, a 4-byte size holding 8, then the
    // tag and value of field 0 with key 5. Callers wrap it with MakeFile or feed it to another
    // FileWriter.
    FileWriter w;
    w.BeginRow(Pos(TableId::EnemyTroop));
    w.WriteTag(ValueKind::Int32, 0);
    w.WriteInt32(5);
    w.EndRow();
    return w.Body();
}

// Gives the code of a thrown ConfigError. It gives nullopt both when the file loads and when the
// header check rejects it, since a failed check returns null instead of throwing; a test expecting
// a code therefore fails in either case.
std::optional<ConfigErrorCode> ErrorOf(const Bytes& file) {
    try {
        HeaderResult h;
        Config::Load(file, &h);
    } catch (const ConfigError& e) {
        return e.Code();
    }
    return std::nullopt;
}

std::unique_ptr<Config> MustLoad(const Bytes& file) {
    // Starts at a failure value, so a Load that never wrote its result could not pass as OK. The
    // pointer may still be null, which is why callers assert on it.
    HeaderResult h = HeaderResult::InvalidTag;
    auto c = Config::Load(file, &h);
    EXPECT_EQ(h, HeaderResult::OK);
    return c;
}

}  // namespace

TEST(ConfigFileHeader, ResultsOfTheChecks) {
    const Bytes body = SampleBody();
    const std::string digest = Md5Hex(body);
    std::string upper = digest;
    // Md5Hex gives lowercase digits, and the digest is compared with case, so the same digest in
    // capitals has to be refused.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string otherBuild(kBuildId);
    // Picks a digit that surely differs from the present one: an 8 becomes 9 and anything else
    // becomes 8. The length stays 32, so only the content can fail.
    otherBuild[31] = otherBuild[31] == '8' ? '9' : '8';
    std::string otherDigest = digest;
    otherDigest[0] = otherDigest[0] == '0' ? '1' : '0';

    struct Case {
        const char* name;
        std::string magic;
        std::int32_t version;
        std::string build;
        std::string digest;
        HeaderResult want;
    };
    const Case cases[] = {
        {"valid", "TT", 4, std::string(kBuildId), digest, HeaderResult::OK},
        {"lowercase magic", "tt", 4, std::string(kBuildId), digest, HeaderResult::InvalidTag},
        {"longer magic", "TTT", 4, std::string(kBuildId), digest, HeaderResult::InvalidTag},
        {"version 3", "TT", 3, std::string(kBuildId), digest, HeaderResult::InvalidVersion},
        {"version 5", "TT", 5, std::string(kBuildId), digest, HeaderResult::InvalidVersion},
        {"build id one character off", "TT", 4, otherBuild, digest, HeaderResult::InvalidType},
        {"digest in uppercase", "TT", 4, std::string(kBuildId), upper, HeaderResult::InvalidData},
        {"wrong digest", "TT", 4, std::string(kBuildId), otherDigest, HeaderResult::InvalidData},
        {"short digest", "TT", 4, std::string(kBuildId), digest.substr(0, 31), HeaderResult::InvalidData},
    };
    for (const Case& c : cases) {
        const Bytes file = MakeFile(c.magic, c.version, c.build, c.digest, body);
        // Starts at OK, so each failing case proves that Load really wrote its verdict.
        HeaderResult got = HeaderResult::OK;
        const auto config = Config::Load(file, &got);
        EXPECT_EQ(got, c.want) << c.name;
        // A container comes back exactly when the result is OK; the other results give null
        // without an exception.
        EXPECT_EQ(config != nullptr, c.want == HeaderResult::OK) << c.name;
    }
}

TEST(ConfigFileHeader, BuildIdIsComparedOnlyWhenExpected) {
    const Bytes body = SampleBody();
    // Valid in all but the build id, which has the right length and a matching digest beside it,
    // so InvalidType can only come from the comparison of ids.
    const Bytes file = MakeFile("TT", 4, "0123456789abcdef0123456789abcdef", Md5Hex(body), body);
    HeaderResult got;
    EXPECT_EQ(Config::Load(file, &got), nullptr);
    EXPECT_EQ(got, HeaderResult::InvalidType);
    // Passing nullopt as the expected id turns that comparison off. The other checks still run,
    // and the same bytes now load.
    EXPECT_NE(Config::Load(file, &got, std::nullopt), nullptr);
    EXPECT_EQ(got, HeaderResult::OK);
}

TEST(ConfigFileHeader, ABodyByteChangedAfterWritingFailsTheDigest) {
    FileWriter w;
    w.WriteBytes(SampleBody());
    Bytes file = w.Finish();
    // The last byte is the high byte of the key 5. Changing it gives another key but a row that
    // still reads, so only the digest can notice.
    file.back() ^= 0x01;
    HeaderResult got;
    EXPECT_EQ(Config::Load(file, &got), nullptr);
    EXPECT_EQ(got, HeaderResult::InvalidData);
    // Cut short, the last row no longer reads (the rows are read beside the digest): still only the digest's
    // verdict comes out.
    file.pop_back();
    // Reset so that the result of the first Load cannot be mistaken for that of the second.
    got = HeaderResult::OK;
    EXPECT_EQ(Config::Load(file, &got), nullptr);
    EXPECT_EQ(got, HeaderResult::InvalidData);
}

TEST(ConfigFileHeader, TruncationInsideTheHeaderIsOutOfStructBound) {
    const Bytes whole = FileWriter().Finish();
    ASSERT_EQ(whole.size(), kHeaderSize);
    // Covers each length from 0 to 81. The fields before the cut are valid, so the check always
    // reaches a field that is incomplete, and that throws instead of giving a HeaderResult.
    for (std::size_t len = 0; len < kHeaderSize; ++len) {
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(len));
        try {
            Config::Load(cut);
            ADD_FAILURE() << "cut at " << len << " loaded";
        } catch (const ConfigError& e) {
            EXPECT_EQ(e.Code(), ConfigErrorCode::OutOfStructBound) << "cut at " << len;
            EXPECT_STREQ(e.what(), "Out of struct bound");
        }
    }
    // An earlier field that already failed gives its result, however short the rest is.
    Bytes lower = MakeFile("tt", 4, "", "", {});
    // Six bytes are the 4-byte count and the two letters of the magic; version, build id and
    // digest are all gone. The wrong magic must be reported before any of them is read.
    lower.resize(6);
    HeaderResult got;
    EXPECT_EQ(Config::Load(lower, &got), nullptr);
    EXPECT_EQ(got, HeaderResult::InvalidTag);
}

TEST(ConfigFileHeader, HugeOrNegativeHeaderCountsFailWithoutAllocating) {
    Bytes huge = FileWriter().Finish();
    // The first four bytes of a file are the character count of the magic. The big value is
    // 2,147,483,632, so a reader that reserved memory before comparing the count with the bytes
    // left would ask for about 2 GB.
    const std::int32_t big = 0x7FFFFFF0, negative = -2;
    std::memcpy(huge.data(), &big, 4);
    EXPECT_EQ(ErrorOf(huge), ConfigErrorCode::OutOfStructBound);
    std::memcpy(huge.data(), &negative, 4);
    // A negative count has its own code, so it must be tested before the bound check.
    EXPECT_EQ(ErrorOf(huge), ConfigErrorCode::NegativeStringCount);
}

TEST(ConfigFileBody, TheBareHeaderLoadsWithEveryTableEmpty) {
    const Bytes file = FileWriter().Finish();
    // The magic takes 4 + 2 bytes, the version 4, and the build id and the digest 4 + 32 each: 6 +
    // 4 + 36 + 36 = 82.
    ASSERT_EQ(file.size(), 82u);
    // An empty body still has a digest, the well-known MD5 of no data, and the header check
    // compares it as usual.
    EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");
    const auto config = MustLoad(file);
    ASSERT_NE(config, nullptr);
    for (const TableInfo& t : Tables())
        EXPECT_EQ(config->RowCount(t.id), 0u) << t.name;
    EXPECT_EQ(config->GetEnemyById(0), nullptr);
}

TEST(ConfigFileBody, TheDocumentedEnemyTroopEntryReadsAsWritten) {
    // Numbers are little-endian, and a tag keeps the kind in its high half and the index in its
    // low half. 0x000A0029 is a row of table position 41, followed by its size, 16. Then
    // 0x00010000 is Int32 field 0 with value 5, and 0x00050001 is Float field 1 with 0x3FC00000,
    // which is 1.5.
    const Bytes body = {0x29, 0x00, 0x0A, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,
                        0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00, 0xC0, 0x3F};
    FileWriter w;
    w.BeginRow(Pos(TableId::EnemyTroop));
    w.WriteTag(ValueKind::Int32, 0);
    w.WriteInt32(5);
    w.WriteTag(ValueKind::Float, 1);
    w.WriteFloat(1.5f);
    w.EndRow();
    EXPECT_EQ(w.Body(), body);
    // Loads the literal bytes, not the writer's output, so a mistake shared by writer and reader
    // cannot hide.
    const auto config = MustLoad(MakeFile("TT", 4, kBuildId, Md5Hex(body), body));
    ASSERT_NE(config, nullptr);
    const EnemyTroopDefine* row = config->GetEnemyTroopById(5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->MoveSpeed, 1.5f);
}

TEST(ConfigFileBody, OneToThreeStrayBytesAfterTheLastEntryAreIgnored) {
    // Fewer than four bytes cannot hold a tag, so reading ends there quietly. This holds only at
    // the end of the body; inside a row the same bytes are an error.
    for (int stray = 1; stray <= 3; ++stray) {
        FileWriter w;
        w.WriteBytes(SampleBody());
        for (int i = 0; i < stray; ++i)
            w.WriteBytes(std::vector<std::uint8_t>{0xAB});
        const auto config = MustLoad(w.Finish());
        ASSERT_NE(config, nullptr) << stray;
        EXPECT_EQ(config->EnemyTroop.size(), 1u) << stray;
    }
}

TEST(ConfigFileBody, DroppedTagsSkipNothing) {
    FileWriter w;
    w.WriteTag(ValueKind::Row, 1);     // a row tag of no table
    w.WriteTag(ValueKind::Int32, 41);  // not a row tag at all
    // The dropped Int32 tag does not take its value with it. These four bytes are read as one more
    // tag, match nothing and are dropped too, which leaves the reader exactly at the start of the
    // sample row.
    w.WriteInt32(static_cast<std::int32_t>(0xDEADBEEF));
    w.WriteBytes(SampleBody());  // the bytes after the dropped tags are read as tags
    const auto config = MustLoad(w.Finish());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->EnemyTroop.size(), 1u);

    // Inside a row: the tag 0x10000 is no field of Common (field 0 is a list of strings) and is dropped; the
    // next four bytes are the tag of an AssetsEffect entry. An index past the last field is dropped too.
    const auto common = MustLoad(OneRow(Pos(TableId::Common), [](FileWriter& r) {
        r.WriteTag(ValueKind::Int32, 0);
        r.WriteTag(ValueKind::String, 0);
        r.WriteString("fx");
        // No value follows this tag on purpose. If the reader skipped four bytes for it, it would
        // swallow the Crit tag and Crit would stay 0.
        r.WriteTag(ValueKind::Float, 307);
        r.WriteTag(ValueKind::Float, 21);
        r.WriteFloat(2.0f);
    }));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->GetCommon().AssetsEffect, std::vector<std::string>{"fx"});
    EXPECT_EQ(common->GetCommon().Crit, 2.0f);
}

TEST(ConfigFileBody, ListsAndRepeatedScalars) {
    const auto config = MustLoad(OneRow(Pos(TableId::EnemyGroup), [](FileWriter& r) {
        // The four Troops values are spread between other fields. Each entry appends to the list,
        // so they must come out in file order even though they are not adjacent.
        r.WriteTag(ValueKind::Float, 1);  // Troops
        r.WriteFloat(1001);
        r.WriteTag(ValueKind::Int32, 7);  // Gold, given twice
        r.WriteInt32(10);
        r.WriteTag(ValueKind::Float, 1);
        r.WriteFloat(4);
        r.WriteTag(ValueKind::Int32, 0);
        r.WriteInt32(301);
        r.WriteTag(ValueKind::Float, 1);
        r.WriteFloat(0.5f);
        r.WriteTag(ValueKind::Int32, 7);
        r.WriteInt32(25);
        r.WriteTag(ValueKind::Float, 1);
        r.WriteFloat(-2);
    }));
    ASSERT_NE(config, nullptr);
    const EnemyGroupDefine* row = config->GetEnemyGroupById(301);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Troops, (std::vector<float>{1001, 4, 0.5f, -2}));
    EXPECT_TRUE(row->ArmGroup.empty());
    // A scalar given twice keeps the later value: 10 is overwritten by 25.
    EXPECT_EQ(row->Gold, 25);
    EXPECT_EQ(row->EnemyAtk, 0.0f);

    const auto build = MustLoad(OneRow(Pos(TableId::Build), [](FileWriter& r) {
        r.WriteTag(ValueKind::String, 24);
        r.WriteString("a");
        r.WriteTag(ValueKind::Int32, 8);
        r.WriteInt32(3);
        r.WriteTag(ValueKind::String, 24);
        r.WriteString("b");
        r.WriteTag(ValueKind::String, 5);
        r.WriteString("Hall");
        r.WriteTag(ValueKind::String, 24);
        r.WriteString("c");
    }));
    ASSERT_NE(build, nullptr);
    // Lists of strings follow the same rule as lists of floats, with other fields in between.
    EXPECT_EQ(build->Build[0].Build0CostLevel, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(build->Build[0].Name, "Hall");
}

TEST(ConfigFileBody, ValuesOfEveryWidthAndEnumerationsOutOfRange) {
    FileWriter w;
    w.BeginRow(Pos(TableId::Boss));
    w.WriteTag(ValueKind::Int64, 3);
    // Larger than 32 bits can hold. A reader that kept only the low half would give 705,032,827.
    w.WriteInt64(5'000'000'123LL);
    w.EndRow();
    w.BeginRow(Pos(TableId::Region));
    w.WriteTag(ValueKind::Int32, 0);
    w.WriteInt32(1);
    w.WriteTag(ValueKind::Bool, 29);
    // A Bool takes one byte, and any nonzero byte counts as true; 2 checks that the reader does
    // not compare with 1. The row's size is then 13, so rows need not be multiples of four.
    w.WriteBytes(std::vector<std::uint8_t>{2});
    w.EndRow();
    w.BeginRow(Pos(TableId::HeroPve));
    w.WriteTag(ValueKind::Bool, 4);
    w.WriteBytes(std::vector<std::uint8_t>{0});
    w.EndRow();
    w.BeginRow(Pos(TableId::Enemy));
    w.WriteTag(ValueKind::Enum, 11);
    // Enumeration values are stored as they come, without a range check, so 7 must survive the
    // load.
    w.WriteInt32(7);
    w.EndRow();
    w.BeginRow(Pos(TableId::TowerIn));
    w.WriteTag(ValueKind::Int32, 0);
    w.WriteInt32(1);
    w.WriteTag(ValueKind::Enum, 5);
    w.WriteInt32(2);
    w.EndRow();
    // This row leaves out field 5, so its TowerType must be the default, None, and not the Ground
    // of the row before.
    w.BeginRow(Pos(TableId::TowerIn));
    w.WriteTag(ValueKind::Int32, 0);
    w.WriteInt32(2);
    w.EndRow();
    const auto config = MustLoad(w.Finish());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->Boss.at(0).HP, 5'000'000'123LL);
    EXPECT_TRUE(config->Region.at(0).CameraDarkEffect);
    EXPECT_FALSE(config->HeroPve.at(0).SameHero);
    EXPECT_EQ(static_cast<int>(config->Enemy.at(0).AirGround), 7);
    EXPECT_EQ(config->GetTowerInById(1)->TowerType, TowerType::Ground);
    EXPECT_EQ(config->GetTowerInById(2)->TowerType, TowerType::None);
}

TEST(ConfigFileBody, TablesWithOneLayoutStaySeparate) {
    // Rows are sent to a table by the position in their tag. A mix-up between tables with the same
    // fields would read without any error, so the neighbours are checked to be empty.
    const auto config = MustLoad(OneRow(Pos(TableId::EnemyGroupPillage2), [](FileWriter& r) {
        r.WriteTag(ValueKind::Int32, 0);
        r.WriteInt32(9);
        r.WriteTag(ValueKind::String, 14);
        r.WriteString("Pillage_2");
    }));
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->EnemyGroupPillage1.empty());
    EXPECT_TRUE(config->EnemyGroupPillage3.empty());
    ASSERT_NE(config->GetEnemyGroupPillage2ById(9), nullptr);
    EXPECT_EQ(config->GetEnemyGroupPillage2ById(9)->L1Scense, "Pillage_2");
}

TEST(ConfigFileBody, MalformedUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string in, out;
    };
    // Each stretch that cannot be continued into a valid character becomes one U+FFFD, and reading
    // resumes at the byte that broke it, so the bracket after C3 survives. ED A0 80 gives three
    // because A0 may not follow ED, which leaves every byte to fail alone. The literals around FF
    // are split because the hex escape would otherwise take the b as another digit.
    const Case cases[] = {
        {"plain", "plain"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
        {"a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC3(", "\xEF\xBF\xBD("},
        {"\xE4\xB8", "\xEF\xBF\xBD"},                              // a cut-off sequence is one replacement
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogates are not UTF-8
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
    };
    for (const Case& c : cases) {
        const auto config = MustLoad(OneRow(Pos(TableId::LightHouse), [&](FileWriter& r) {
            r.WriteTag(ValueKind::String, 3);
            r.WriteString(c.in);
        }));
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->LightHouse.at(0).UnLockTEXT, c.out) << c.in;
    }
}

TEST(ConfigFileBody, MalformedRowsFailTheWholeLoad) {
    const std::uint16_t troop = Pos(TableId::EnemyTroop);
    struct Case {
        const char* name;
        Bytes body;
        ConfigErrorCode want;
    };
    // Returns a body only. The loop below adds a correct digest, so the header passes and the
    // failure must come from the rows.
    auto raw = [](auto&& fill) {
        FileWriter w;
        w.WriteBytes(SampleBody());  // a good row first: none of it may survive
        fill(w);
        return w.Body();
    };
    const Case cases[] = {
        {"last value ends one byte past the row", raw([&](FileWriter& w) {
             w.WriteTag(ValueKind::Row, troop);
             // The size is written by hand because EndRow would fill in the true one. With 7, the
             // tag takes four bytes and the value ends at 8. The extra zero word keeps data after
             // the row, so the row's own bound must stop the read and not the end of the file.
             w.WriteInt32(7);
             w.WriteTag(ValueKind::Int32, 3);
             w.WriteInt32(1);  // 4 bytes, but only 3 are inside the row
             w.WriteInt32(0);
         }),
         ConfigErrorCode::OutOfStructBound},
        {"long value past the row", raw([&](FileWriter& w) {
             w.BeginRow(Pos(TableId::Boss));
             w.WriteTag(ValueKind::Int64, 3);
             // Only half of the 8-byte value is inside the row. The other four bytes follow it in
             // the file and must not be borrowed.
             w.WriteInt32(1);
             w.EndRow();
             w.WriteInt32(0);
         }),
         ConfigErrorCode::OutOfStructBound},
        {"string count crosses the row", raw([&](FileWriter& w) {
             w.BeginRow(Pos(TableId::LightHouse));
             w.WriteTag(ValueKind::String, 3);
             // The row holds four of the 100 bytes claimed. The 160 bytes written after it mean
             // that the string would fit in the file, so a check against the file's end alone
             // would miss this.
             w.WriteInt32(100);
             w.WriteInt32(0);
             w.EndRow();
             for (int i = 0; i < 40; ++i)
                 w.WriteInt32(0);
         }),
         ConfigErrorCode::OutOfStructBound},
        {"negative string count", raw([&](FileWriter& w) {
             w.BeginRow(Pos(TableId::LightHouse));
             w.WriteTag(ValueKind::String, 3);
             w.WriteInt32(-1);
             w.EndRow();
         }),
         ConfigErrorCode::NegativeStringCount},
        {"negative row size", raw([&](FileWriter& w) {
             w.WriteTag(ValueKind::Row, troop);
             // Size and row tag are 8 bytes together, so a reader that added -8 would land on the
             // same row tag again and never finish.
             w.WriteInt32(-8);
             w.WriteBytes(SampleBody());
         }),
         ConfigErrorCode::BadRowSize},
        {"row ends past the file", raw([&](FileWriter& w) {
             w.WriteTag(ValueKind::Row, troop);
             // Nine bytes are claimed and eight follow: the row is refused for its size before any
             // of its fields matters.
             w.WriteInt32(9);
             w.WriteTag(ValueKind::Int32, 0);
             w.WriteInt32(6);
         }),
         ConfigErrorCode::BadRowSize},
        {"file ends inside the size word", raw([&](FileWriter& w) {
             w.WriteTag(ValueKind::Row, troop);
             // Two of the four bytes of the size. No size could be read, so the code is EndOfData
             // and not BadRowSize.
             w.WriteBytes(std::vector<std::uint8_t>{1, 0});
         }),
         ConfigErrorCode::EndOfData},
    };
    for (const Case& c : cases) {
        const Bytes file = MakeFile("TT", 4, kBuildId, Md5Hex(c.body), c.body);
        EXPECT_EQ(ErrorOf(file), c.want) << c.name;
    }
    for (int stray = 1; stray <= 3; ++stray) {
        const Bytes body = raw([&](FileWriter& w) {
            w.BeginRow(troop);
            w.WriteTag(ValueKind::Int32, 0);
            w.WriteInt32(6);
            // Makes rows of 9 to 11 bytes, where the last 1 to 3 are too few for a tag. The sample
            // row after them shows that the leftovers are judged by the end of the row, not of the
            // file.
            for (int i = 0; i < stray; ++i)
                w.WriteBytes(std::vector<std::uint8_t>{0});
            w.EndRow();
            w.WriteBytes(SampleBody());
        });
        EXPECT_EQ(ErrorOf(MakeFile("TT", 4, kBuildId, Md5Hex(body), body)), ConfigErrorCode::StrayRowBytes)
            << stray << " stray bytes";
    }
}

TEST(ConfigFileBody, RowsCannotAskForUnboundedMemory) {
    // Each empty Common row is 8 bytes on disk and thousands in memory.
    FileWriter w;
    // 240,000 bytes of body. At 2,000 bytes a row in memory they would already take 60 MB, so the
    // load has to stop on the memory its rows use, not on the size of the file.
    for (int i = 0; i < 30'000; ++i) {
        w.BeginRow(Pos(TableId::Common));
        w.EndRow();
    }
    EXPECT_EQ(ErrorOf(w.Finish()), ConfigErrorCode::RowMemoryCap);
}

TEST(ConfigFileReader, ReadsStopAtTheBound) {
    const Bytes data = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    FileReader r(data);
    // The bound of 6 falls inside the second number: after the first read only two of its bytes
    // are within reach, though the data goes on to 9.
    r.SetBound(6);
    EXPECT_EQ(r.ReadInt32(), 1);
    EXPECT_EQ(r.Remaining(), 2u);
    EXPECT_THROW(r.ReadInt32(), ConfigError);
    // A refused read must leave the position where it was, so that the next call starts at the
    // same number.
    EXPECT_EQ(r.Position(), 4u);
    EXPECT_EQ(r.ReadInt32ToEnd(), 2);  // the size word looks past the bound, not past the data
    // The position is now 8, with one byte left of the data, so even the read that ignores the
    // bound has to fail.
    EXPECT_THROW(r.ReadInt32ToEnd(), ConfigError);
    r.SetBound(100);
    // A bound beyond the data is cut down to its size, 9 here, so SetBound cannot open memory past
    // the end.
    EXPECT_EQ(r.Bound(), data.size());
}
