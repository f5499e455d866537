// Whole files through the writer and the reader: random tables bit for bit, and damaged files.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../ConfigTestUtil.h"
#include "config/format/Config.h"
#include "config/format/ConfigError.h"
#include "config/format/FileHeader.h"
#include "config/format/FileWriter.h"

using namespace table;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Rehead(const Bytes& body) {
    return MakeFile("TT", 4, kBuildId, Md5Hex(body), body);
}

}  // namespace

TEST(ConfigRoundTrip, RandomRowsOfEveryTableComeBackBitForBit) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        Config written;
        cfgtest::FillRandom(written, rng, 4, /*finiteFloats=*/false);
        const Bytes file = WriteTables(written);
        HeaderResult header;
        const auto read = Config::Load(file, &header);
        ASSERT_EQ(header, HeaderResult::OK);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(cfgtest::Difference(written, *read), "") << "seed " << seed;
        // And the reader's tables write the same bytes again.
        EXPECT_EQ(WriteTables(*read), file) << "seed " << seed;
        // Every keyed row is found under its key.
        EXPECT_EQ(read->GetHeroPveById(read->HeroPve.at(2).Id), &read->HeroPve[2]);
        EXPECT_EQ(read->GetTowerInLevelByLevel(read->TowerInLevel.at(3).Level), &read->TowerInLevel[3]);
    }
}

// Flipped, cut and inserted bytes, mostly with the digest made right again so the body parser sees them.
// Every outcome must be a header result, a whole container or a ConfigError; the sanitizers catch the rest.
TEST(ConfigRoundTrip, DamagedFilesNeverCrashOrLeavePartialTables) {
    std::mt19937 rng(20240611);
    Config source;
    cfgtest::FillRandom(source, rng, 1, /*finiteFloats=*/false);
    const Bytes valid = WriteTables(source);
    const Bytes body(valid.begin() + kHeaderSize, valid.end());
    int loaded = 0, refused = 0, failed = 0;

    for (int iteration = 0; iteration < 1000; ++iteration) {
        Bytes b = body;
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits && !b.empty(); ++e) {
            const std::size_t at = rng() % b.size();
            switch (rng() % 4) {
                case 0:
                    b[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                    break;
                case 1:
                    b[at] = static_cast<std::uint8_t>(rng());
                    break;
                case 2:
                    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at),
                            b.begin() + static_cast<std::ptrdiff_t>(std::min(b.size(), at + 1 + rng() % 16)));
                    break;
                case 3: {
                    Bytes extra(1 + rng() % 8);
                    for (auto& x : extra)
                        x = static_cast<std::uint8_t>(rng());
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
                    break;
                }
            }
        }
        Bytes file = rng() % 8 == 0 ? MakeFile("TT", 4, kBuildId, Md5Hex(body), b) : Rehead(b);
        if (rng() % 16 == 0) file.resize(rng() % file.size());

        Config::SetByteSource([&file](const std::string&) -> std::optional<Bytes> { return file; });
        Config::ResetInstanceForTesting();
        try {
            const Config* config = Config::Instance();
            if (config == nullptr) {
                ++refused;
                ASSERT_EQ(Config::LastLoadStatus(), LoadStatus::HeaderFailed);
                continue;
            }
            ++loaded;
            ASSERT_EQ(Config::LastLoadStatus(), LoadStatus::Loaded);
            // A container that loads is whole: it writes a file that reads back to the same tables.
            const auto again = Config::Load(WriteTables(*config));
            ASSERT_NE(again, nullptr);
            ASSERT_EQ(cfgtest::Difference(*config, *again), "") << "iteration " << iteration;
        } catch (const ConfigError&) {
            ++failed;
            ASSERT_EQ(Config::LastLoadStatus(), LoadStatus::Malformed);
            if (iteration % 25 != 0) continue;
            // Nothing was kept: the next call loads again from scratch.
            Config::SetByteSource([&valid](const std::string&) -> std::optional<Bytes> { return valid; });
            ASSERT_NE(Config::Instance(), nullptr);
            ASSERT_EQ(cfgtest::Difference(*Config::Instance(), source), "");
        }
    }
    Config::SetByteSource(nullptr);
    Config::ResetInstanceForTesting();
    // The loop must have exercised all three outcomes to mean anything.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(failed, 100);
}
