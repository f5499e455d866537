// The writer behind package downloads: what lands in the file is what was hashed, attempt after attempt.
#include "framework/package/DownloadWriter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/io/Hash.h"
#include "support/TempDir.h"

namespace {

using Vorlin::Package::DownloadWriter;

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + seed);
    return bytes;
}

void Feed(DownloadWriter& w, const std::vector<std::uint8_t>& bytes, std::size_t piece) {
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        w.Append(bytes.data() + at, std::min(piece, bytes.size() - at));
}

bool WaitDone(const DownloadWriter& w) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!w.Done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return w.Done();
}

std::vector<std::uint8_t> Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DownloadWriterTest, TheFileHoldsTheLastAttemptsBytesAndTheirDigest) {
    vtest::TempDir dir;
    const auto file = dir.Path() / "Packages" / "p.tmp";  // the folder is made when missing
    // A longer attempt broken off, then the whole body in pieces that do not line up with the writes; then
    // nothing at all (an empty body is a file too).
    const auto first = Pattern(900'000, 1), second = Pattern(700'001, 2);
    for (const std::size_t piece : {std::size_t{7}, std::size_t{16'384}, std::size_t{300'000}}) {
        SCOPED_TRACE(piece);
        DownloadWriter w(file.string());
        w.Begin();
        Feed(w, first, piece);
        w.Begin();
        Feed(w, second, piece);
        w.Finish();
        ASSERT_TRUE(WaitDone(w));
        EXPECT_EQ(w.Result(), Vorlin::Hash::MD5Sum(second));
        EXPECT_EQ(Slurp(file), second);
    }
    DownloadWriter empty(file.string());
    empty.Begin();
    empty.Finish();
    ASSERT_TRUE(WaitDone(empty));
    EXPECT_EQ(empty.Result(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_TRUE(Slurp(file).empty());

    // A body that arrives faster than it is written: far more pieces waiting to be hashed than a writer
    // keeps, so it hashes on the way, in order.
    const auto large = Pattern(9u << 20, 5);
    const auto other = dir.Path() / "Packages" / "q.tmp";
    DownloadWriter fast(other.string());
    fast.Begin();
    Feed(fast, large, 65'536);
    fast.Finish();
    ASSERT_TRUE(WaitDone(fast));
    EXPECT_EQ(fast.Result(), Vorlin::Hash::MD5Sum(large));
    EXPECT_EQ(Slurp(other), large);
}

TEST(DownloadWriterTest, AFileThatCannotBeWrittenFailsTheResultAndAnAbandonedWriterStops) {
    vtest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "taken.tmp");
    DownloadWriter w((dir.Path() / "taken.tmp").string());  // a folder stands where the file belongs
    w.Begin();
    Feed(w, Pattern(1000, 3), 100);
    w.Finish();
    ASSERT_TRUE(WaitDone(w));
    EXPECT_THROW(w.Result(), std::filesystem::filesystem_error);

    std::ofstream(dir.Path() / "file") << "x";
    EXPECT_THROW(DownloadWriter((dir.Path() / "file" / "p.tmp").string()), std::filesystem::filesystem_error);

    // Stopped mid-way (the routine went away): the destructor returns with the work cut short. While it
    // lived, no second writer could take its file; afterwards one can.
    const std::string shared = (dir.Path() / "abandoned.tmp").string();
    {
        DownloadWriter abandoned(shared);
        abandoned.Begin();
        Feed(abandoned, Pattern(8u << 20, 4), 65'536);
        EXPECT_THROW(DownloadWriter{shared}, std::filesystem::filesystem_error);
    }
    EXPECT_NO_THROW(DownloadWriter{shared});
}

}  // namespace
