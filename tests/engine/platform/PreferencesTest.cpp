/*
 * Exercises the Preferences store against a temporary folder: values are set in memory, written
 * with Save and read back after Reload, which plays the part of a process restart. Failures are
 * produced through AtomicFile's fault setting, or by putting damaged text or a folder where the
 * store wants its files. They are judged by the return value of Save, the bytes on disk and the
 * console lines that the fixture's listener gathers. The data path, the store and the fault
 * setting are static state shared by the tests, so the fixture prepares them before each test.
 */
#include "engine/platform/Preferences.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using engine::AtomicFile;
using engine::Preferences;

// The result of Read is not looked at: a failed read does not fail the test by itself, the caller
// just compares whatever ended up in the string.
std::string ReadText(const std::filesystem::path& p) {
    std::string s;
    AtomicFile::Read(p, s);
    return s;
}

// Binary mode writes the bytes as they are, including zero bytes and newlines. The stream is a
// temporary that closes at the end of the statement, so the file is complete when the function
// returns.
void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Each test gets its own persistent folder and counts the console lines it causes.
class PreferencesTest : public ::testing::Test {
protected:
    // The folder is set before Reload so that the store forgets the previous test's values and
    // reads from this folder. The listener comes last, so lines caused by the set-up itself are
    // not gathered.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(dir.Path());
        Preferences::Reload();
        // The listener reads the preferences itself, as a console sink might: no line is written under a
        // lock.
        listener = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            // The text arrives as a view, so it is copied to stay valid after the callback
            // returns.
            lines.push_back({type, std::string(text)});
            Preferences::HasKey("probe");
        });
    }
    // The listener captures this, so it is removed first: a line logged later must not reach a
    // destroyed fixture. The fault is cleared because it is static and would make the next test's
    // saves fail too.
    void TearDown() override {
        engine::Debug::RemoveListener(listener);
        AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
        Preferences::Reload();
    }

    vtest::TempDir dir;
    // The handle AddListener returned; RemoveListener needs it in TearDown.
    int listener = 0;
    std::vector<std::pair<engine::LogType, std::string>> lines;
};

TEST_F(PreferencesTest, ValuesSurviveAReloadWithTheirKinds) {
    Preferences::SetInt("effect", -7);
    // 0.1 has no exact binary form, so a file that kept too few digits would read back as a
    // different float and fail the exact comparison below.
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetString("LocaleCode", "zh-hans");
    // Multi-byte UTF-8, double quotes and a newline: quotes and newlines have to be escaped in
    // JSON text, and the UTF-8 bytes have to come back unchanged.
    Preferences::SetString("name", "\xe7\x8e\xa9\xe5\xae\xb6 \"quoted\"\n");
    Preferences::SetInt("gone", 1);
    Preferences::DeleteKey("gone");
    ASSERT_TRUE(Preferences::Save());

    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("effect"), -7);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);  // bit for bit
    EXPECT_EQ(Preferences::GetString("LocaleCode"), "zh-hans");
    EXPECT_EQ(Preferences::GetString("name"), "\xe7\x8e\xa9\xe5\xae\xb6 \"quoted\"\n");
    EXPECT_FALSE(Preferences::HasKey("gone"));

    // A getter of another kind answers its default; setting a key replaces its kind.
    EXPECT_EQ(Preferences::GetInt("LocaleCode", 5), 5);
    // The key holds the int -7, yet the string and float getters both answer their defaults. There
    // is no conversion between kinds, not even from int to float.
    EXPECT_EQ(Preferences::GetString("effect", "d"), "d");
    EXPECT_EQ(Preferences::GetFloat("effect", 2.5f), 2.5f);
    // The string takes the place of the int, so GetInt now answers 9 and not the earlier -7.
    Preferences::SetString("effect", "on");
    EXPECT_EQ(Preferences::GetInt("effect", 9), 9);
    EXPECT_EQ(Preferences::GetString("effect"), "on");

    // Saved again before the reload, so that the check below reads the emptied store from disk and
    // not the values of the first save.
    Preferences::DeleteAll();
    ASSERT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_FALSE(Preferences::HasKey("LocaleCode"));
    // Reading an absent key or a key of another kind is normal use and must not log.
    EXPECT_TRUE(lines.empty());
}

TEST_F(PreferencesTest, UnsavedChangesAreNotOnDisk) {
    Preferences::SetInt("a", 1);
    // The file now holds 1. The 2 set next exists only in memory, and Reload drops it.
    Preferences::Save();
    Preferences::SetInt("a", 2);
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
}

// Whatever point a save is cut at, the next start reads the complete old values.
TEST_F(PreferencesTest, AnInterruptedSaveKeepsTheOldValues) {
    Preferences::SetString("openid", "old");
    Preferences::SetInt("effect", 1);
    ASSERT_TRUE(Preferences::Save());
    // The raw text is kept so that the loop can show the file is byte for byte untouched, which is
    // stricter than comparing the values read from it.
    const std::string saved = ReadText(Preferences::FilePath());

    for (auto fault : {AtomicFile::Fault::AfterPartialWrite, AtomicFile::Fault::BeforeRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        Preferences::SetString("openid", "new");
        Preferences::SetInt("effect", 0);
        AtomicFile::SetFaultForTests(fault);
        EXPECT_FALSE(Preferences::Save());
        AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
        // Both faults leave the temp file behind, which shows that the save really got as far as
        // writing next to the real file before it stopped.
        EXPECT_TRUE(std::filesystem::exists(AtomicFile::TempPath(Preferences::FilePath())));

        // After the failed save, memory still holds "new" and 0. Without this reload the getters
        // would answer from there and say nothing about the file. It also puts the old values back
        // for the second round.
        Preferences::Reload();  // the process "restarts"
        EXPECT_EQ(ReadText(Preferences::FilePath()), saved);
        EXPECT_EQ(Preferences::GetString("openid"), "old");
        EXPECT_EQ(Preferences::GetInt("effect"), 1);
    }

    // The leftover temp file does not stand in the way of the next save.
    Preferences::SetString("openid", "new");
    ASSERT_TRUE(Preferences::Save());
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(Preferences::FilePath())));
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetString("openid"), "new");
}

TEST_F(PreferencesTest, DamagedOrMissingFileReadsAsEmpty) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // The optional tells a missing file from an empty one: with none, nothing is written and
        // no warning is due, while an empty string creates a file of zero length and earns one
        // warning.
        std::optional<std::string> text;  // none: no file
        int warnings;
    };
    // The s suffix keeps each literal's full length. Built from a plain literal, the "binary" text
    // would end at its \0 after three bytes and lose the rest.
    const Case cases[] = {
        {"missing", std::nullopt, 0},
        {"empty", ""s, 1},
        {"cut short", "{\"openid\": \"abc"s, 1},
        {"not an object", "[1, 2, 3]"s, 1},
        {"binary", "\x01\xff\xfe\0garbage"s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a good file holding "x"; it has to go, or "missing" and the
        // cases after it would not start clean. Removing a file that is not there is no error.
        std::filesystem::remove(Preferences::FilePath());
        if (c.text) WriteText(Preferences::FilePath(), *c.text);
        Preferences::Reload();
        // Cleared after Reload, yet one warning is still expected below: the file is read on the
        // first access that follows, not by Reload itself.
        lines.clear();
        EXPECT_FALSE(Preferences::HasKey("openid"));
        EXPECT_EQ(Preferences::GetString("openid", "none"), "none");
        // Two reads were made above but at most one line is due, so the damaged file is reported
        // once and not on each access.
        EXPECT_EQ(static_cast<int>(lines.size()), c.warnings);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].first, engine::LogType::Warning);
        }

        // The client carries on and a save replaces the damaged file.
        Preferences::SetString("openid", "x");
        ASSERT_TRUE(Preferences::Save());
        Preferences::Reload();
        EXPECT_EQ(Preferences::GetString("openid"), "x");
    }
}

TEST_F(PreferencesTest, ValuesOfOtherKindsInAHandEditedFileAreIgnored) {
    // Written after SetUp's Reload and still picked up, because the store reads the file on first
    // access.
    WriteText(Preferences::FilePath(),
              R"({"i": 3, "big": 99999999999, "f": 1.5, "s": "t", "b": true, "o": {}})");
    EXPECT_EQ(Preferences::GetInt("i"), 3);
    EXPECT_EQ(Preferences::GetFloat("f"), 1.5f);
    EXPECT_EQ(Preferences::GetString("s"), "t");
    // 99999999999 is beyond the largest 32-bit int, 2147483647, and a bool or an object is none of
    // the three kinds the store knows. Such entries count as absent and do not spoil their
    // neighbours.
    for (const char* key : {"big", "b", "o"})
        EXPECT_FALSE(Preferences::HasKey(key)) << key;
}

TEST_F(PreferencesTest, ASaveThatCannotWriteKeepsTheValuesForTheNextTry) {
    Preferences::SetInt("a", 1);
    // A folder where the temp file should go makes the write fail.
    std::filesystem::create_directories(AtomicFile::TempPath(Preferences::FilePath()));
    EXPECT_FALSE(Preferences::Save());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogType::Error);
    // The failed save leaves the value in memory, so the second Save below can write it without a
    // new SetInt.
    EXPECT_EQ(Preferences::GetInt("a"), 1);

    // The folder is empty, so a plain remove is enough to clear the way.
    std::filesystem::remove(AtomicFile::TempPath(Preferences::FilePath()));
    EXPECT_TRUE(Preferences::Save());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("a"), 1);
}

TEST_F(PreferencesTest, ChangingThePersistentFolderReadsThatFoldersValues) {
    Preferences::SetInt("a", 1);
    Preferences::Save();
    vtest::TempDir other;
    engine::Application::SetPersistentDataPath(other.Path());
    // No Reload is called here: the store notices by itself that the path has changed and does not
    // answer with values from the former folder.
    EXPECT_FALSE(Preferences::HasKey("a"));
    // Going back finds the 1 again, since it was saved before the first switch.
    engine::Application::SetPersistentDataPath(dir.Path());
    EXPECT_EQ(Preferences::GetInt("a"), 1);
}

}  // namespace
