/*
 * Checks the Util helpers for version comparison, relative paths, gzip compression and list views.
 * Most tests walk a table of inputs and expected results, with the inputs printed on failure.
 * Compressed data is unpacked by zlib itself through Gunzip, so the output is judged as a real
 * gzip stream and not by a matching decompressor in Util.
 */
#include "framework/io/Util.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

using Vorlin::Util;

namespace {

std::vector<std::uint8_t> Gunzip(const std::vector<std::uint8_t>& gz) {
    z_stream zs{};
    // 15 is the largest window, and adding 16 makes zlib accept only the gzip format, so a plain
    // zlib or raw deflate stream fails.
    EXPECT_EQ(inflateInit2(&zs, 15 + 16), Z_OK);
    std::vector<std::uint8_t> out;
    std::uint8_t chunk[4096];
    zs.next_in = const_cast<Bytef*>(gz.data());
    zs.avail_in = static_cast<uInt>(gz.size());
    int rc = Z_OK;
    // Z_OK means there may be more to unpack. Truncated input ends the loop as well, since inflate
    // then reports an error when it can make no progress, and the check after the loop fails.
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        // avail_out is the unused part of the chunk, so only the bytes written in this round are
        // appended.
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    EXPECT_EQ(rc, Z_STREAM_END);
    EXPECT_EQ(zs.avail_in, 0u) << "trailing bytes after the gzip stream";
    inflateEnd(&zs);
    return out;
}

}  // namespace

TEST(UtilTest, VersionCompare) {
    struct Case {
        const char* a;
        const char* b;
        int expect;
    };
    // Parts compare as numbers, so 10 is above 9 and "01" equals "1". A missing part ranks below
    // an explicit 0, which puts "1.2" before "1.2.0".
    const Case cases[] = {
        {"1.2", "1.2.0", -1}, {"1.2.0", "1.2.0.0", -1},   {"1.10", "1.9", 1},
        {"2.0", "2.0", 0},    {"1.2.3.4", "1.2.3.4", 0},  {"1.2.3.5", "1.2.3.4", 1},
        {"0.9.9", "1.0", -1}, {"3.0", "2.99.99.99", 1},   {" 1 . +2 ", "1.2", 0},
        {"1.-0", "1.0", 0},   {"2147483647.0", "1.0", 1}, {"01.02", "1.2", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Util::VersionCompare(c.a, c.b), c.expect) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, and equal versions stay at 0.
        EXPECT_EQ(Util::VersionCompare(c.b, c.a), -c.expect) << c.b << " vs " << c.a;
    }
}

TEST(UtilTest, VersionCompareRejectsBadText) {
    // Refused are fewer than two or more than four parts, empty parts, negative numbers, stray
    // characters, and values above 2147483647.
    for (const char* bad : {"1", "", "1.2.3.4.5", "1..2", "1.x", "1.-2", "1.2147483648", "1.2.", ".1",
                            "1.2 3", "1.+", "99999999999999999999.1"}) {
        EXPECT_THROW(Util::VersionCompare(bad, "1.0"), std::invalid_argument) << '"' << bad << '"';
        EXPECT_THROW(Util::VersionCompare("1.0", bad), std::invalid_argument) << '"' << bad << '"';
    }
}

TEST(UtilTest, MakeRelativePath) {
    struct Case {
        const char* file;
        const char* start;
        const char* expect;
    };
    // In the first case the shared folder is /data/game: leaving c/d takes two "..", then a/b.txt
    // follows. Whole names are compared, so /data/gamex is not inside /data/game despite the
    // common text.
    const Case cases[] = {
        {"/data/game/a/b.txt", "/data/game/c/d", "../../a/b.txt"},
        {"/data/app2/x.txt", "/data/app", "../app2/x.txt"},
        {"/data/game/a/b.txt", "/data/game", "a/b.txt"},
        {"/data/game/a/b.txt", "/data/game/", "a/b.txt"},
        {"/data/game/./a/../a/b.txt", "/data/x/../game", "a/b.txt"},
        {"/data/gamex/b.txt", "/data/game", "../gamex/b.txt"},
        {"/a/b.txt", "/", "a/b.txt"},
        {"/data/game", "/data/game", "."},
        {"/data", "/data/game/x", "../.."},
        {"/", "/data", ".."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::MakeRelativePath(c.file, c.start), c.expect) << c.file << " from " << c.start;

    // Relative arguments resolve against the current folder.
    const auto cwd = std::filesystem::current_path().generic_string();
    EXPECT_EQ(Util::MakeRelativePath("sub/f.txt", cwd), "sub/f.txt");
    // "sub" becomes a folder inside cwd, so one ".." leads back to the file.
    EXPECT_EQ(Util::MakeRelativePath(cwd + "/f.txt", "sub"), "../f.txt");
    EXPECT_THROW(Util::MakeRelativePath("", "/a"), std::invalid_argument);
    EXPECT_THROW(Util::MakeRelativePath("/a", ""), std::invalid_argument);
}

TEST(UtilTest, GZipRoundTrips) {
    std::vector<std::vector<std::uint8_t>> inputs = {{}, {0}, {'a', 'b', 'c'}};
    std::vector<std::uint8_t> repetitive(200000);
    for (std::size_t i = 0; i < repetitive.size(); ++i)
        repetitive[i] = static_cast<std::uint8_t>(i % 17);
    inputs.push_back(repetitive);
    std::vector<std::uint8_t> noise(300000);
    std::uint32_t x = 12345;
    // Each step wraps at 32 bits and the top byte is kept, giving the same hard-to-compress data
    // on every run.
    for (auto& b : noise)
        b = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    inputs.push_back(noise);

    for (const auto& in : inputs) {
        const auto gz = Util::GZipCompress(in);
        // A gzip header takes at least 10 bytes and the trailer 8. Stopping here also protects the
        // two index reads below.
        ASSERT_GE(gz.size(), 18u);  // header and trailer even for empty content
        EXPECT_EQ(gz[0], 0x1F);
        EXPECT_EQ(gz[1], 0x8B);
        EXPECT_EQ(Gunzip(gz), in) << "input of " << in.size() << " bytes";
    }
    // A 17-byte pattern repeated over 200000 bytes must shrink to under 10000, which stored,
    // uncompressed output would not.
    EXPECT_LT(Util::GZipCompress(repetitive).size(), repetitive.size() / 20);
}

TEST(UtilTest, ToEnumerableStringIsAViewOfTheList) {
    std::vector<std::string> args = {"a", "b"};
    const auto seq = Util::ToEnumerableString(args);
    EXPECT_EQ(seq.size(), 2u);
    // The same data pointer shows that nothing was copied, so the result is valid only while args
    // lives and keeps its storage.
    EXPECT_EQ(seq.data(), args.data());
}
