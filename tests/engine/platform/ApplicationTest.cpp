/*
 * Checks the process-wide services of Application: the device identifier, the persistent folder,
 * the main thread test, opened URLs and quit requests. Their state is static and shared, so the
 * tests point the folder at temporary directories and clear recorded URLs and quit requests before
 * relying on them.
 */
#include "engine/platform/Application.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "engine/platform/AtomicFile.h"
#include "support/TempDir.h"

namespace {

using engine::Application;

TEST(ApplicationTest, DeviceIdentifierIsStableAndStoredInThePersistentFolder) {
    vtest::TempDir dir;
    Application::SetPersistentDataPath(dir.Path());
    const std::string id = Application::DeviceUniqueIdentifier();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);

    // Another folder is another installation; coming back finds the stored identifier.
    vtest::TempDir other;
    Application::SetPersistentDataPath(other.Path());
    EXPECT_NE(Application::DeviceUniqueIdentifier(), id);
    Application::SetPersistentDataPath(dir.Path());
    EXPECT_EQ(Application::DeviceUniqueIdentifier(), id);

    // A damaged file is replaced by a fresh identifier, which then holds.
    std::ofstream(dir.Path() / ".device-id") << "../not-an-id";
    // Asking under the other folder first means that the return to `dir` has to consult the
    // damaged file.
    Application::SetPersistentDataPath(other.Path());
    Application::DeviceUniqueIdentifier();
    Application::SetPersistentDataPath(dir.Path());
    const std::string fresh = Application::DeviceUniqueIdentifier();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    std::string stored;
    engine::AtomicFile::Read(dir.Path() / ".device-id", stored);
    // The file holds the identifier and a line break, while the returned value has no line break.
    EXPECT_EQ(stored, fresh + "\n");
}

TEST(ApplicationTest, OnlyTheThreadThatRunsMainIsTheMainThread) {
    EXPECT_TRUE(engine::Application::IsMainThread());
    // Starts as true, so the check fails unless the thread really stored false; join() makes the
    // value visible here.
    bool other = true;
    std::thread([&] { other = engine::Application::IsMainThread(); }).join();
    EXPECT_FALSE(other);
}

TEST(ApplicationTest, PersistentFolderIsCreatedOnFirstUse) {
    vtest::TempDir dir;
    Application::SetPersistentDataPath(dir.Path() / "a" / "b");
    // This call creates both missing levels, so it must come before the directory check.
    EXPECT_EQ(Application::PersistentDataPath(), (dir.Path() / "a" / "b").string());
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "a" / "b"));
}

TEST(ApplicationTest, UrlOpenerRecordsAndQuitKeepsTheFirstCode) {
    Application::ClearOpenedURLs();
    Application::OpenURL("https://store.example/app");
    Application::OpenURL("");
    EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{"https://store.example/app", ""}));

    Application::ResetQuitRequest();
    EXPECT_FALSE(Application::IsQuitRequested());
    Application::Quit(3);
    // A later request does not replace the code 3 of the first.
    Application::Quit(0);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_EQ(Application::QuitExitCode(), 3);
    Application::ResetQuitRequest();
    EXPECT_FALSE(Application::IsQuitRequested());
}

}  // namespace
