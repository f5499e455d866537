#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/io/Hash.h"
#include "framework/io/VFS.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

using Vorlin::Hash;
using Vorlin::VFS;
namespace fs = std::filesystem;

namespace {

using vtest::Bytes;

}  // namespace

TEST(HashTest, KnownDigests) {
    const std::vector<std::uint8_t> empty;
    EXPECT_EQ(Hash::MD5Sum(empty), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hash::MD5Sum("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Hash::SHA1Sum(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Hash::SHA1Sum("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    const std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xAB};
    EXPECT_EQ(Hash::HexEncode(bytes), "000fab");
    EXPECT_EQ(Hash::HexEncode(empty), "");
}

TEST(HashTest, FileDigestsMatchMemoryDigests) {
    vtest::TempDir dir;
    const auto emptyFile = (dir.Path() / "empty").string();
    VFS::WriteAllBytes(emptyFile, {});
    EXPECT_EQ(VFS::FileHash(emptyFile), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Hash::FileMD5(emptyFile), "d41d8cd98f00b204e9800998ecf8427e");

    // One read chunk exactly, two, and more than one but not a multiple of it: the read that only reports
    // the end is left out only after a short one.
    for (const std::size_t size : {std::size_t{65536}, std::size_t{131072}, std::size_t{200001}}) {
        std::vector<std::uint8_t> big(size);
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<std::uint8_t>(i * 7);
        const auto bigFile = (dir.Path() / "big.bin").string();
        VFS::WriteAllBytes(bigFile, big);
        EXPECT_EQ(VFS::FileHash(bigFile), Hash::MD5Sum(big)) << size;
        EXPECT_EQ(Hash::FileMD5(bigFile), Hash::MD5Sum(big)) << size;
        EXPECT_EQ(VFS::ReadAllBytes(bigFile), big) << size;
    }
    // A file that reports no size reads short a page at a time: only a read of nothing ends it.
    EXPECT_GT(VFS::ReadAllBytes("/proc/self/maps").size(), 8192u);

    EXPECT_THROW(VFS::FileHash((dir.Path() / "missing").string()), fs::filesystem_error);
    EXPECT_THROW(VFS::FileHash(dir.Str()), fs::filesystem_error);  // a folder is not a file
    // A file of another owner cannot be opened without touching its access time, and is read all the same.
    EXPECT_EQ(Hash::FileMD5("/etc/passwd"), Hash::MD5Sum(VFS::ReadAllBytes("/etc/passwd")));
    // A NUL inside the path names no file, not the file before it; a path past the system's limit is refused.
    const std::string nul = emptyFile + std::string("\0x", 2);
    EXPECT_THROW(Hash::FileMD5(nul), fs::filesystem_error);
    EXPECT_THROW(Hash::FileMD5(std::string(5000, 'a')), fs::filesystem_error);
}

TEST(VFSTest, FilesAndFolders) {
    vtest::TempDir dir;
    const auto root = dir.Str();
    const auto sub = root + "/a/b/c";
    EXPECT_FALSE(VFS::ExistsDirectory(sub));
    VFS::CreateDirectory(sub);
    VFS::CreateDirectory(sub);  // already there: fine
    EXPECT_TRUE(VFS::ExistsDirectory(sub));
    EXPECT_FALSE(VFS::ExistsFile(sub));

    const auto file = sub + "/f.txt";
    VFS::WriteAllText(file, "h\xC3\xA9llo");
    EXPECT_TRUE(VFS::ExistsFile(file));
    EXPECT_FALSE(VFS::ExistsDirectory(file));
    EXPECT_EQ(VFS::ReadAllText(file), "h\xC3\xA9llo");
    EXPECT_EQ(VFS::ReadAllBytes(file).size(), 6u);
    EXPECT_THROW(VFS::CreateDirectory(file), fs::filesystem_error);

    VFS::WriteAllText(file, "short");  // replaces, does not leave old bytes behind
    EXPECT_EQ(VFS::ReadAllText(file), "short");
    // Only the file itself remains in the folder: no temporary files left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 1);

    VFS::Copy(file, sub + "/g.txt", false);
    EXPECT_THROW(VFS::Copy(file, sub + "/g.txt", false), fs::filesystem_error);
    VFS::WriteAllText(file, "newer");
    VFS::Copy(file, sub + "/g.txt", true);
    EXPECT_EQ(VFS::ReadAllText(sub + "/g.txt"), "newer");

    EXPECT_THROW(VFS::Move(file, sub + "/g.txt"), fs::filesystem_error);  // destination exists
    VFS::Move(file, root + "/moved.txt");
    EXPECT_FALSE(VFS::ExistsFile(file));
    EXPECT_EQ(VFS::ReadAllText(root + "/moved.txt"), "newer");

    VFS::DeleteFile(root + "/moved.txt");
    VFS::DeleteFile(root + "/moved.txt");  // already gone: fine
    EXPECT_THROW(VFS::DeleteFile(root + "/nofolder/x"), fs::filesystem_error);
    EXPECT_THROW(VFS::DeleteFile(sub), fs::filesystem_error);

    EXPECT_THROW(VFS::DeleteDirectory(root + "/a", false), fs::filesystem_error);  // not empty
    VFS::DeleteDirectory(root + "/a", true);
    EXPECT_FALSE(VFS::ExistsDirectory(root + "/a"));
    EXPECT_THROW(VFS::DeleteDirectory(root + "/a", true), fs::filesystem_error);
}

TEST(VFSTest, ErrorsReachTheCaller) {
    vtest::TempDir dir;
    const auto missing = dir.Str() + "/missing/file.bin";
    EXPECT_THROW(VFS::ReadAllBytes(missing), fs::filesystem_error);
    EXPECT_THROW(VFS::ReadAllText(dir.Str() + "/none.txt"), fs::filesystem_error);
    EXPECT_THROW(VFS::WriteAllBytes(missing, Bytes("x")), fs::filesystem_error);
    EXPECT_THROW(VFS::ReadAllBytes(""), fs::filesystem_error);
    EXPECT_THROW(VFS::WriteAllText("", "x"), fs::filesystem_error);
    EXPECT_FALSE(VFS::ExistsFile(""));
    EXPECT_FALSE(VFS::ExistsDirectory(""));
    try {
        VFS::ReadAllBytes(missing);
    } catch (const fs::filesystem_error& e) {
        EXPECT_EQ(e.path1().string(), missing);
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

TEST(VFSTest, ReadAllTextDropsByteOrderMark) {
    vtest::TempDir dir;
    const auto file = dir.Str() + "/bom.json";
    VFS::WriteAllBytes(file, Bytes("\xEF\xBB\xBF{}"));
    EXPECT_EQ(VFS::ReadAllText(file), "{}");
    EXPECT_EQ(VFS::ReadAllBytes(file).size(), 5u);
}

TEST(VFSTest, WriteAllBytesAsyncCallsBackBeforeReturning) {
    vtest::TempDir dir;
    int calls = 0;
    bool result = false;
    VFS::WriteAllBytesAsync(dir.Str() + "/a.bin", Bytes("abc"), [&](bool ok) {
        ++calls;
        result = ok;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(result);
    EXPECT_EQ(VFS::ReadAllText(dir.Str() + "/a.bin"), "abc");
    VFS::WriteAllBytesAsync(dir.Str() + "/b.bin", Bytes("x"), nullptr);
    EXPECT_THROW(VFS::WriteAllBytesAsync(dir.Str() + "/no/c.bin", Bytes("x"), [&](bool) { ++calls; }),
                 fs::filesystem_error);
    EXPECT_EQ(calls, 1);
}

TEST(VFSTest, GetDirectoryName) {
    EXPECT_EQ(VFS::GetDirectoryName("a/b/c.txt"), "a/b");
    EXPECT_EQ(VFS::GetDirectoryName("/data/x.log"), "/data");
    EXPECT_EQ(VFS::GetDirectoryName("/x.log"), "/");
    EXPECT_EQ(VFS::GetDirectoryName("c.txt"), "");
    EXPECT_EQ(VFS::GetDirectoryName("/"), "");
    EXPECT_THROW(VFS::GetDirectoryName(""), fs::filesystem_error);
}
