/*
 * Tests the stored preferences as a cycle of setting, saving, reloading and reading, with Reload
 * standing in for a restart of the process. The fixture gives each test a fresh folder and
 * collects the log lines it causes. Faults and damaged files are then injected to check that a
 * save either replaces the whole file or leaves the old one intact. Values are loaded on first
 * access after a Reload or a folder change, so the order of calls decides which file is read.
 */
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using engine::AtomicFile;
using engine::PlayerPrefs;

// A failed read is not reported; the caller gets whatever is in `s`, which starts out empty.
std::string ReadText(const std::filesystem::path& p) {
    std::string s;
    AtomicFile::Read(p, s);
    return s;
}

void WriteText(const std::filesystem::path& p, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next read.
    std::ofstream(p, std::ios::binary) << text;
}

// Each test gets its own persistent folder and counts the console lines it causes.
class PlayerPrefsTest : public ::testing::Test {
protected:
    // The folder is set before Reload, so the values of the previous test are dropped and later
    // reads go to the new one.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(dir.Path());
        PlayerPrefs::Reload();
        // The listener reads the preferences itself, as a console sink might: no line is written under a
        // lock.
        listener = engine::Debug::AddListener([this](engine::LogType type, std::string_view text) {
            lines.push_back({type, std::string(text)});
            PlayerPrefs::HasKey("probe");
        });
    }
    void TearDown() override {
        // The listener captures `this`, so it must go before the fixture does. Clearing the fault
        // here covers tests that stop at a failed assertion while it is still set.
        engine::Debug::RemoveListener(listener);
        AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
        PlayerPrefs::Reload();
    }

    vtest::TempDir dir;
    int listener = 0;
    std::vector<std::pair<engine::LogType, std::string>> lines;
};

TEST_F(PlayerPrefsTest, ValuesSurviveAReloadWithTheirKinds) {
    PlayerPrefs::SetInt("effect", -7);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetString("LocaleCode", "zh-hans");
    PlayerPrefs::SetString("name", "\xe7\x8e\xa9\xe5\xae\xb6 \"quoted\"\n");
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());

    // Drops the values in memory; without this the getters below would prove nothing about the
    // file.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("effect"), -7);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // bit for bit
    EXPECT_EQ(PlayerPrefs::GetString("LocaleCode"), "zh-hans");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "\xe7\x8e\xa9\xe5\xae\xb6 \"quoted\"\n");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

    // A getter of another kind answers its default; setting a key replaces its kind.
    EXPECT_EQ(PlayerPrefs::GetInt("LocaleCode", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("effect", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetFloat("effect", 2.5f), 2.5f);
    PlayerPrefs::SetString("effect", "on");
    EXPECT_EQ(PlayerPrefs::GetInt("effect", 9), 9);
    EXPECT_EQ(PlayerPrefs::GetString("effect"), "on");

    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("LocaleCode"));
    // Asking for the wrong kind is quiet: no mismatch above wrote a line.
    EXPECT_TRUE(lines.empty());
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotOnDisk) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Save();
    PlayerPrefs::SetInt("a", 2);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

// Whatever point a save is cut at, the next start reads the complete old values.
TEST_F(PlayerPrefsTest, AnInterruptedSaveKeepsTheOldValues) {
    PlayerPrefs::SetString("openid", "old");
    PlayerPrefs::SetInt("effect", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    // Kept as exact text, so even a change that parses to the same values would be noticed.
    const std::string saved = ReadText(PlayerPrefs::FilePath());

    for (auto fault : {AtomicFile::Fault::AfterPartialWrite, AtomicFile::Fault::BeforeRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // Both keys change, so a mix of old and new values would show as well.
        PlayerPrefs::SetString("openid", "new");
        PlayerPrefs::SetInt("effect", 0);
        AtomicFile::SetFaultForTests(fault);
        EXPECT_FALSE(PlayerPrefs::Save());
        // Cleared before the checks, so that the fault cannot affect later writes.
        AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
        // Both cuts leave the temp file behind, so the second round also starts with a leftover
        // from the first.
        EXPECT_TRUE(std::filesystem::exists(AtomicFile::TempPath(PlayerPrefs::FilePath())));

        PlayerPrefs::Reload();  // the process "restarts"
        EXPECT_EQ(ReadText(PlayerPrefs::FilePath()), saved);
        EXPECT_EQ(PlayerPrefs::GetString("openid"), "old");
        EXPECT_EQ(PlayerPrefs::GetInt("effect"), 1);
    }

    // The leftover temp file does not stand in the way of the next save.
    PlayerPrefs::SetString("openid", "new");
    ASSERT_TRUE(PlayerPrefs::Save());
    // A completed save leaves no temp file beside the target.
    EXPECT_FALSE(std::filesystem::exists(AtomicFile::TempPath(PlayerPrefs::FilePath())));
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("openid"), "new");
}

TEST_F(PlayerPrefsTest, DamagedOrMissingFileReadsAsEmpty) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no file
        int warnings;
    };
    // The s suffix keeps the zero byte inside the binary case; a plain literal would be cut off
    // there.
    const Case cases[] = {
        {"missing", std::nullopt, 0},
        {"empty", ""s, 1},
        {"cut short", "{\"openid\": \"abc"s, 1},
        {"not an object", "[1, 2, 3]"s, 1},
        {"binary", "\x01\xff\xfe\0garbage"s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case ended with a good save, which would otherwise serve as input for the
        // "missing" case.
        std::filesystem::remove(PlayerPrefs::FilePath());
        if (c.text) WriteText(PlayerPrefs::FilePath(), *c.text);
        PlayerPrefs::Reload();
        // Reload does not read the file yet. The warning comes with the first access below, so
        // clearing here loses nothing that should be counted.
        lines.clear();
        EXPECT_FALSE(PlayerPrefs::HasKey("openid"));
        EXPECT_EQ(PlayerPrefs::GetString("openid", "none"), "none");
        // Two reads cause one warning at most, so the damaged file is not parsed again for each
        // call.
        EXPECT_EQ(static_cast<int>(lines.size()), c.warnings);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].first, engine::LogType::Warning);
        }

        // The client carries on and a save replaces the damaged file.
        PlayerPrefs::SetString("openid", "x");
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString("openid"), "x");
    }
}

TEST_F(PlayerPrefsTest, ValuesOfOtherKindsInAHandEditedFileAreIgnored) {
    // No Reload is needed, since nothing has been read since SetUp and the first getter loads this
    // text.
    WriteText(PlayerPrefs::FilePath(),
              R"({"i": 3, "big": 99999999999, "f": 1.5, "s": "t", "b": true, "o": {}})");
    EXPECT_EQ(PlayerPrefs::GetInt("i"), 3);
    EXPECT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("s"), "t");
    // "big" is a whole number but exceeds the 32-bit limit of 2147483647. It is treated as absent,
    // not cut down to fit.
    for (const char* key : {"big", "b", "o"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(PlayerPrefsTest, ASaveThatCannotWriteKeepsTheValuesForTheNextTry) {
    PlayerPrefs::SetInt("a", 1);
    // A folder where the temp file should go makes the write fail.
    std::filesystem::create_directories(AtomicFile::TempPath(PlayerPrefs::FilePath()));
    EXPECT_FALSE(PlayerPrefs::Save());
    // The failed save writes exactly one line, even though the listener reads the preferences
    // while handling it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, engine::LogType::Error);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);

    std::filesystem::remove(AtomicFile::TempPath(PlayerPrefs::FilePath()));
    // Nothing was set since the failure, so the values must still count as unsaved for this call
    // to write them.
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

TEST_F(PlayerPrefsTest, ChangingThePersistentFolderReadsThatFoldersValues) {
    PlayerPrefs::SetInt("a", 1);
    // Without this save the value would exist in memory alone and be lost at the change of folder.
    PlayerPrefs::Save();
    vtest::TempDir other;
    engine::Application::SetPersistentDataPath(other.Path());
    // No Reload is called: changing the folder is enough to make the next access read from there.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    engine::Application::SetPersistentDataPath(dir.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

}  // namespace
