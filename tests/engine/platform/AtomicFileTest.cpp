#include "engine/platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "support/TempDir.h"

using engine::AtomicFile;
namespace fs = std::filesystem;

// The way the framework's file facade writes: someone else's "<name>.tmp" beside the target is left alone,
// no temp file of the write stays behind, and a missing folder is reported with the system's reason.
TEST(AtomicFileTest, UniqueTempNamesLeaveOtherPartialFilesAlone) {
    vtest::TempDir dir;
    const auto target = dir.Path() / "pkg.zip";
    std::ofstream(AtomicFile::TempPath(target), std::ios::binary) << "half a download";

    const AtomicFile::WriteOptions options{.createFolder = false, .uniqueTempName = true, .permissions = {}};
    std::error_code code;
    for (const char* text : {"first", "second"})
        ASSERT_TRUE(AtomicFile::Write(target, text, options, &code)) << code.message();
    std::string read;
    ASSERT_TRUE(AtomicFile::Read(target, read));
    EXPECT_EQ(read, "second");
    ASSERT_TRUE(AtomicFile::Read(AtomicFile::TempPath(target), read));
    EXPECT_EQ(read, "half a download");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);

    std::string error;
    EXPECT_FALSE(AtomicFile::Write(dir.Path() / "missing" / "f", "x", options, &code, &error));
    EXPECT_EQ(code, std::errc::no_such_file_or_directory);
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.Path() / "missing"));
}
