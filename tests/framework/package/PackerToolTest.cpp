// The vorlin-pack program end to end, as the build and a developer drive it. It is built with the rest of
// the tree (the test command builds everything first); a build of the test target alone skips this.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "framework/io/Hash.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. A status of -1 means the program did not exit by itself, for example
// because a signal ended it, so it matches none of the statuses the tests expect.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Each test gets its own temporary folder with a small source tree and a store that holds only
// BuildSettings.json, so a test has to run a build before it can list or cat anything.
class PackerToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The build folder: the one CTest names, else the one holding this test program's folder.
        std::error_code ec;
        // The candidates are tried in order, and m_pack keeps the last one tried, so the skip
        // message can name a path. The error code keeps read_symlink from throwing. For a test
        // program at /b/tests/prog the second candidate is /b.
        for (const fs::path& build :
             {vtest::BinaryDir(), fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path()}) {
            m_pack = build / "app" / "vorlin-pack" / "vorlin-pack";
            if (fs::exists(m_pack)) break;
        }
        if (!fs::exists(m_pack)) GTEST_SKIP() << "vorlin-pack is not built: " << m_pack;
        fs::create_directories(Src() / "Scripts" / "Shared");
        fs::create_directories(Src() / "Locales");
        fs::create_directories(Store());
        Write(Src() / "Scripts" / "main.lua", "return { Start = function() end }\n");
        Write(Src() / "Scripts" / "Shared" / "util.lua", "return 42\n");
        Write(Src() / "Locales" / "en.json", "{\"Hello\": \"Hi\"}");
        Write(Store() / "BuildSettings.json", R"({"AppVersion": "1.0.0", "HashSaltPrefix": "roundtrip"})");
    }

    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next Run starts. The folder has to exist already, since a failed open raises
    // nothing.
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path Src() const { return m_dir.Path() / "src"; }
    fs::path Store() const { return m_dir.Path() / "store"; }

    // The command goes through the shell, which splits args into words and sends the two streams
    // to separate files. Each run overwrites those files, so their text is copied into the Result
    // before returning.
    Result Run(const std::string& args) {
        const fs::path out = m_dir.Path() / "stdout", err = m_dir.Path() / "stderr";
        const std::string command = m_pack.string() + " " + args + " >" + out.string() + " 2>" + err.string();
        const int raw = std::system(command.c_str());
        Result r;
        // std::system returns a wait status, not the exit code. WEXITSTATUS unpacks the code, and
        // its value means something only when WIFEXITED holds.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Read(out);
        r.err = Read(err);
        return r;
    }

    vtest::TempDir m_dir;
    fs::path m_pack;
};

TEST_F(PackerToolTest, BuildListCatRoundTrip) {
    auto r = Run("build " + Src().string() + " " + Store().string() + " --app-version 1.2.0");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto manifest = Read(Store() / "Packages.manifest");
    EXPECT_NE(manifest.find("\"AppVersion\": \"1.2.0\""), std::string::npos);
    // Without --content-version the packer adds a fourth number to the app version, 1 for this
    // first build.
    EXPECT_NE(manifest.find("\"Version\": \"1.2.0.1\""), std::string::npos);
    // The hash file holds the bare digest of the manifest's exact bytes; a trailing newline in it
    // would fail this.
    EXPECT_EQ(Read(Store() / "Packages.manifest.hash"), Vorlin::Hash::MD5Sum(std::string_view(manifest)));
    const auto other = m_dir.Path() / "other";
    // The second store has no BuildSettings.json of its own, and its folder is not made here, so
    // the settings are passed by path. An explicit content version is taken as given.
    ASSERT_EQ(Run("build " + Src().string() + " " + other.string() +
                  " --app-version 1.2.0 --content-version 1.2.0.7 " + "--settings " +
                  (Store() / "BuildSettings.json").string())
                  .status,
              0);
    EXPECT_NE(Read(other / "Packages.manifest").find("\"Version\": \"1.2.0.7\""), std::string::npos);

    r = Run("list " + Store().string());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("  ok  "), std::string::npos) << r.out;

    r = Run("cat " + Store().string() + " Scripts/Shared/util.lua");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "return 42\n");

    r = Run("cat " + Store().string() + " Scripts/absent.lua");
    EXPECT_EQ(r.status, 1);
    // Nothing may reach standard output on a refusal, so a caller that redirects cat to a file
    // does not take an error for content.
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("absent or refused"), std::string::npos) << r.err;
}

TEST_F(PackerToolTest, RefusesUnsafePathsAndMissingArguments) {
    ASSERT_EQ(Run("build " + Src().string() + " " + Store().string() + " --app-version 1.0.0").status, 0);
    // The statuses fall into two groups: 2 for a command line that cannot be used (missing option,
    // malformed version, unknown command) and 1 for a well-formed request that is refused or
    // fails. The text in why keeps a case from passing for another reason.
    struct Case {
        std::string args;
        int status;
        const char* why;
    };
    const Case cases[] = {
        {"cat " + Store().string() + " ../outside.txt", 1, "\"..\""},
        {"cat " + Store().string() + " /etc/passwd", 1, "absolute"},
        {"build " + Src().string() + " " + Store().string(), 2, "--app-version"},
        {"build " + Src().string() + " " + Store().string() + " --app-version one", 2, "not a version"},
        {"build " + (m_dir.Path() / "nowhere").string() + " " + Store().string() + " --app-version 1.0", 1,
         "does not exist"},
        {"frobnicate", 2, "unknown command"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = Run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
    }
}

TEST_F(PackerToolTest, LinksArePackedOnlyWhileTheyStayInsideTheSource) {
    vtest::TempDir outside;
    Write(outside.Path() / "secret.txt", "a key of the machine");
    fs::create_directories(outside.Path() / "folder");
    Write(outside.Path() / "folder" / "x.txt", "x");
    struct Case {
        const char* name;
        std::function<void()> link;  // made in a fresh copy of the source
        int status;
        const char* err;
    };
    // The order matters at the end: the cat after the loop reads the store of the last case, so
    // the folder link named Common has to stay last.
    const Case cases[] = {
        {"file outside",
         [&] { fs::create_symlink(outside.Path() / "secret.txt", Src() / "Scripts" / "key.lua"); }, 1,
         "refusing \"Scripts/key.lua\": a link to "},
        {"folder outside", [&] { fs::create_directory_symlink(outside.Path() / "folder", Src() / "More"); },
         1, "refusing \"More\": a link to "},
        {"nowhere", [&] { fs::create_symlink(Src() / "gone.txt", Src() / "Dangling.txt"); }, 1,
         "refusing \"Dangling.txt\": a link that leads nowhere"},
        {"back to a folder that holds it",
         [&] { fs::create_directory_symlink(Src() / "Scripts", Src() / "Scripts" / "Shared" / "Up"); }, 1,
         "refusing \"Scripts/Shared/Up\": a link to a folder that holds it"},
        {"file inside",
         [&] { fs::create_symlink(Src() / "Scripts" / "main.lua", Src() / "Scripts" / "alias.lua"); }, 0,
         nullptr},
        {"folder inside",
         [&] { fs::create_directory_symlink(Src() / "Scripts" / "Shared", Src() / "Common"); }, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the links of the ones before it. remove_all deletes a link
        // itself and does not follow it, so removing Common leaves Scripts/Shared/util.lua in
        // place, and a path that does not exist is no error.
        fs::remove_all(Src() / "Dangling.txt");
        fs::remove_all(Src() / "More");
        fs::remove_all(Src() / "Common");
        fs::remove_all(Src() / "Scripts" / "key.lua");
        fs::remove_all(Src() / "Scripts" / "alias.lua");
        fs::remove_all(Src() / "Scripts" / "Shared" / "Up");
        // With the folder gone beforehand, its absence after a refused build proves that the
        // refusal left no package behind.
        fs::remove_all(Store() / "Packages");
        c.link();
        auto r = Run("build " + Src().string() + " " + Store().string() + " --app-version 1.0.0");
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.err) {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find("a key of the machine"), std::string::npos);
            EXPECT_FALSE(fs::exists(Store() / "Packages"));
        }
    }
    // What a link inside names is packed under the link's name.
    const auto cat = Run("cat " + Store().string() + " Common/util.lua");
    EXPECT_EQ(cat.status, 0) << cat.err;
    EXPECT_EQ(cat.out, "return 42\n");
}

TEST_F(PackerToolTest, AMissingFolderIsToldFromAFileInItsPlace) {
    Write(m_dir.Path() / "file", "x");
    const std::string file = (m_dir.Path() / "file").string(), missing = (m_dir.Path() / "nowhere").string();
    struct Case {
        std::string args;
        std::string err;
    };
    const Case cases[] = {
        {"build " + file + " " + Store().string() + " --app-version 1.0",
         "source " + file + " is not a folder"},
        {"build " + missing + " " + Store().string() + " --app-version 1.0",
         "source folder " + missing + " does not exist"},
        {"list " + missing, "store folder " + missing + " does not exist"},
        {"list " + file, "store " + file + " is not a folder"},
        {"cat " + missing + " Scripts/main.lua", "store folder " + missing + " does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto r = Run(c.args);
        EXPECT_EQ(r.status, 1);
        // The whole of standard error is compared, so the message has to be the only output there
        // and end in one newline.
        EXPECT_EQ(r.err, "vorlin-pack: " + c.err + "\n");
    }
}

TEST_F(PackerToolTest, TamperedStoreIsReportedAndRefused) {
    ASSERT_EQ(Run("build " + Src().string() + " " + Store().string() + " --app-version 1.0.0").status, 0);
    // Appending one byte changes each package's content but not its name, so the file is still
    // found and only a check of what it holds can tell.
    for (const auto& p : fs::directory_iterator(Store() / "Packages"))
        std::ofstream(p.path(), std::ios::binary | std::ios::app) << "x";

    auto r = Run("list " + Store().string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("MISMATCH"), std::string::npos) << r.out;

    r = Run("cat " + Store().string() + " Scripts/main.lua");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("PackageLoader verify "), std::string::npos) << r.err;
}

}  // namespace
