/*
 * Checks a string store that writes its file on every change: SetString and DeleteKey report at
 * once whether the write worked, and there is no separate save step. Reload makes the store read
 * its file again, as after a restart. The tests look at the file's permissions, at what remains
 * after a failed write or a damaged file, and at the console lines gathered by the listener. The
 * fixture points the process-wide data path at a temporary folder and puts it back afterwards.
 */
#include "engine/platform/ProtectedPreferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using engine::AtomicFile;
using engine::ProtectedPreferences;

class ProtectedPreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can put the path back, since dir goes away with the fixture.
        saved = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(dir.Path());
        ProtectedPreferences::Reload();
        listener = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            lines.push_back({type, std::string(text)});
            ProtectedPreferences::HasKey(
                "probe");  // a console sink may use the store: no line under the lock
        });
    }
    // The path is restored before Reload, so the store's next read goes to the former folder and
    // not to the temporary one.
    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
        engine::Application::SetPersistentDataPath(saved);
        ProtectedPreferences::Reload();
    }
    // Masks out the file type bits: a private regular file has mode 0100600, and & 0777 leaves
    // 0600. A failed stat gives 0, which cannot equal 0600, so a missing file fails the check too.
    unsigned Mode() const {
        struct stat st {};
        if (::stat(ProtectedPreferences::FilePath().c_str(), &st) != 0) return 0;
        return st.st_mode & 0777;
    }

    vtest::TempDir dir;
    std::string saved;
    int listener = 0;
    std::vector<std::pair<engine::LogType, std::string>> lines;
};

TEST_F(ProtectedPreferencesTest, ValuesAreWrittenAtOnceToAFileOnlyTheUserReads) {
    // With a umask of 0 no permission bit is taken away, so a file created with the common 0666
    // would keep it. 0600 has to come from the store itself.
    const mode_t old = ::umask(0);  // even a permissive umask leaves the file private
    ASSERT_TRUE(ProtectedPreferences::SetString("qe_user_token", "secret-1"));
    ::umask(old);
    EXPECT_EQ(Mode(), 0600u);
    ProtectedPreferences::Reload();  // as after a stop: nothing waited for a save
    EXPECT_EQ(ProtectedPreferences::GetString("qe_user_token"), "secret-1");
    EXPECT_TRUE(ProtectedPreferences::HasKey("qe_user_token"));
    EXPECT_EQ(ProtectedPreferences::GetString("other", "fallback"), "fallback");

    ASSERT_TRUE(ProtectedPreferences::DeleteKey("qe_user_token"));
    ProtectedPreferences::Reload();
    EXPECT_FALSE(ProtectedPreferences::HasKey("qe_user_token"));
    // Deleting an absent key counts as success, because the wanted state already holds.
    EXPECT_TRUE(ProtectedPreferences::DeleteKey("never-there"));
    // The delete wrote the file anew, and the private mode has to survive that as well.
    EXPECT_EQ(Mode(), 0600u);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename(), "prefs.protected.json");  // no temp file left behind
    // A stored value must not show up in the console, whatever a line reports.
    for (const auto& [type, text] : lines)
        EXPECT_EQ(text.find("secret-1"), std::string::npos);
}

TEST_F(ProtectedPreferencesTest, AFailedWriteKeepsThePreviousValueAndADamagedFileReadsEmpty) {
    ASSERT_TRUE(ProtectedPreferences::SetString("k", "old"));
    // The fault stays set until it is cleared, so it stops both the SetString and the DeleteKey
    // that follow.
    AtomicFile::SetFaultForTests(AtomicFile::Fault::BeforeRename);
    EXPECT_FALSE(ProtectedPreferences::SetString("k", "new"));
    EXPECT_FALSE(ProtectedPreferences::DeleteKey("k"));
    AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
    // Read without a Reload first: a failed change is undone in memory too, so memory and file
    // agree. The Reload after it shows the same for the disk.
    EXPECT_EQ(ProtectedPreferences::GetString("k"), "old");
    ProtectedPreferences::Reload();
    EXPECT_EQ(ProtectedPreferences::GetString("k"), "old");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().first, engine::LogType::Error);
    EXPECT_NE(lines.front().second.find("ProtectedPreferences: cannot save"), std::string::npos);

    lines.clear();
    // The closing brace is missing. Although the pair for "k" is complete, the file is refused as
    // a whole, so HasKey answers false below.
    std::ofstream(ProtectedPreferences::FilePath(), std::ios::trunc) << "{\"k\": \"x\", \"n\": 3";
    ProtectedPreferences::Reload();
    EXPECT_FALSE(ProtectedPreferences::HasKey("k"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogType::Warning);
    // A damaged file does not block writing: the next change replaces it.
    EXPECT_TRUE(ProtectedPreferences::SetString("k", "again"));
    ProtectedPreferences::Reload();
    EXPECT_EQ(ProtectedPreferences::GetString("k"), "again");
}

}  // namespace
