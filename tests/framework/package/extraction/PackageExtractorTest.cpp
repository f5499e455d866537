/*
 * Runs the extraction routine to its end between two temporary folders: a read-only one with a
 * packed shipped set and a persistent one that stands for the installed store. The fixture packs
 * the shipped set first; a test then prefills or damages one side, runs the routine and compares
 * the persistent store with the shipped manifest. Tips, progress and log lines pile up across
 * runs, so a test that runs the routine repeatedly clears those it is about to count. The manifest
 * in force is static state of the loader, which the tests that loop over cases set to null before
 * each run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/platform/Application.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageExtractor.h"
#include "framework/package/update/UpdateTestKit.h"
#include "support/TempDir.h"

using namespace Vorlin::Package;

namespace {

class PackageExtractorTest : public vtest::PackageStepTest {
protected:
    void SetUp() override {
        PackageStepTest::SetUp();
        // Four files give four packages here, and later numbers rest on that: 0.8 / 4 per copy,
        // and success=3, failed=1 when one is lost.
        shippedFiles = Spread(4, "shipped");
        shipped = PackAs(m_readOnly.Path(), shippedFiles, "1.2.3.1");
    }
    void TearDown() override {
        // The platform is process-wide state, and the Android test changes it; without this the
        // tests after it could run as Android.
        engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
        PackageStepTest::TearDown();
    }

    // True means only that the routine ran to its end. A run with a failed copy also gives true,
    // so success has to be read from the store, the tips and the lock.
    bool Extract() { return Run(PackageExtractor::ExtractPackage()); }

    std::filesystem::path Persistent(const std::string& relative) const {
        return m_persistent.Path() / relative;
    }

    /// The persistent store holds exactly the shipped set and the manifest in force is the shipped one.
    void ExpectShippedStore() {
        EXPECT_EQ(Slurp(Persistent("Packages.manifest")), Slurp(m_readOnly.Path() / "Packages.manifest"));
        ASSERT_TRUE(PackageLoader::PackageManifest);
        EXPECT_EQ(PackageLoader::PackageManifest->PackageHash, shipped.PackageHash);
        std::size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(Persistent("Packages"))) {
            ++files;
            // at throws for a name the shipped manifest does not list, so a stray file fails the
            // test. Together with the count below, this makes the two sets equal, not just
            // overlapping.
            EXPECT_EQ(shipped.PackageHash.at(entry.path().filename().string()),
                      Vorlin::VFS::FileHash(entry.path().string()));
        }
        EXPECT_EQ(files, shipped.PackageHash.size());
        PackageLoader::Reset();
        for (const auto& [path, content] : shippedFiles)
            EXPECT_EQ(PackageLoader::ReadAllText(path), content);
    }

    Files shippedFiles;
    PackageManifest shipped;
};

TEST_F(PackageExtractorTest, ExtractionIsNeededUnlessAnUnlockedManifestOfThisAppVersionIsInstalled) {
    struct Case {
        const char* name;
        bool lock;
        const char* manifest;  // text of the installed manifest; null: none
        bool needed;
        // Read only where needed is false. It is the version as the installed manifest spells it,
        // so 1.02.3 is logged as 1.02.3 and not as 1.2.3.
        const char* appVersionShown = nullptr;
    };
    const std::string hashes = R"("PackageHash": {}})";
    const std::string v = R"({"Version": "1.2.3.1", )";
    const std::string equal = v + R"("AppVersion": "1.2.3", )" + hashes;
    // Versions compare as numbers, so 02 equals 2 and nothing is extracted. The 1.3 below does
    // force an extraction although it is newer: any difference counts, not only an older store.
    const std::string spelledOtherwise = v + R"("AppVersion": "1.02.3", )" + hashes;
    const std::string older = v + R"("AppVersion": "1.2.2", )" + hashes;
    const std::string newer = v + R"("AppVersion": "1.3", )" + hashes;
    const std::string badVersion = v + R"("AppVersion": "one.two", )" + hashes;
    // The app version matches and the hash has the length of an MD5 digest, so the name that
    // climbs out of the folder is the reason to reject this manifest.
    const std::string badName =
        v + R"("AppVersion": "1.2.3", "PackageHash": {"../x": ")" + std::string(32, '0') + R"("}})";
    const Case cases[] = {
        {"first start", false, nullptr, true},
        {"installed, same app version", false, equal.c_str(), false, "1.2.3"},
        {"same version written otherwise", false, spelledOtherwise.c_str(), false, "1.02.3"},
        {"lock left by a dead extraction", true, equal.c_str(), true},
        {"older app version", false, older.c_str(), true},
        {"newer app version", false, newer.c_str(), true},
        {"version text that does not parse", false, badVersion.c_str(), true},
        {"manifest that is not JSON", false, "{\"AppVersion\": ", true},
        {"manifest naming a path", false, badName.c_str(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock is not removed here because each run is expected to leave none behind.
        std::filesystem::remove_all(Persistent("Packages"));
        std::filesystem::remove(Persistent("Packages.manifest"));
        if (c.manifest) std::ofstream(Persistent("Packages.manifest")) << c.manifest;
        if (c.lock) std::ofstream(Persistent("Packages.lock")) << "1.2.3";
        tips.clear();
        progress.clear();
        ClearLines();
        PackageLoader::PackageManifest = nullptr;

        ASSERT_TRUE(Extract());
        EXPECT_EQ(Tips("ExtractPackage", false), c.needed ? 1 : 0);
        EXPECT_FALSE(std::filesystem::exists(Persistent("Packages.lock")));
        if (c.needed) {
            ExpectShippedStore();
        } else {
            EXPECT_EQ(
                CountLines("AppVersion " + std::string(c.appVersionShown) + " match, skip extract package"),
                1);
            // A skipped extraction reports one finished step, and the manifest in force is the
            // installed one: its package list is empty, while the shipped one lists four.
            EXPECT_EQ(progress, std::vector<float>{1.0f});
            ASSERT_TRUE(PackageLoader::PackageManifest);
            EXPECT_TRUE(PackageLoader::PackageManifest->PackageHash.empty());
        }
    }
}

TEST_F(PackageExtractorTest, ProgressRisesInEqualSharesAndOldPackagesDoNotSurvive) {
    // An old store of another app version, with two packages that the shipped manifest does not list.
    PackAs(m_persistent.Path(), Spread(6, "old"), "1.0.0.1", "1.0.0");

    ASSERT_TRUE(Extract());
    // 0.2 at the start, 0.8 / 4 per copy, 1 at the end.
    const std::vector<float> steps{0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    // Asserted, since the loop below indexes progress by the positions of steps. The fourth copy
    // already reaches 0.2 + 4 * 0.2 = 1, so the closing write makes a second 1.
    ASSERT_EQ(progress.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(progress[i], steps[i], 1e-5) << i;
    // This also counts the files in the store, so an old package that survived would fail here.
    ExpectShippedStore();
    EXPECT_EQ(CountLines("Wait write complete"), 1);
    EXPECT_EQ(CountLines("Extract Packages.manifest"), 1);
    for (const auto& [name, hash] : shipped.PackageHash)
        EXPECT_EQ(CountLines("Extract Packages/" + name), 1) << name;
}

TEST_F(PackageExtractorTest, EntriesOfTheWrongKindWhereTheStoreBelongsAreReplaced) {
    namespace fs = std::filesystem;
    vtest::TempDir elsewhere;
    std::ofstream(elsewhere.Path() / "keep.txt") << "not the client's";
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* warned;  // the Warn line that names the damage
    };
    const Case cases[] = {
        {"Packages is a file", [&] { std::ofstream(Persistent("Packages")) << "x"; },
         "/Packages is not a folder, replacing it"},
        {"Packages.manifest is a folder",
         [&] { fs::create_directories(Persistent("Packages.manifest") / "inner"); },
         "/Packages.manifest is not a file, replacing it"},
        {"Packages is a link to a folder elsewhere",
         [&] { fs::create_directory_symlink(elsewhere.Path(), Persistent("Packages")); },
         "/Packages is not a folder, replacing it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Persistent("Packages"));
        fs::remove_all(Persistent("Packages.manifest"));
        c.damage();
        ClearLines();
        PackageLoader::PackageManifest = nullptr;
        ASSERT_TRUE(Extract());
        EXPECT_EQ(CountLines(c.warned), 1);
        // symlink_status does not follow links, so a link to a folder left in place fails here,
        // where is_directory on the path alone would pass.
        EXPECT_TRUE(fs::is_directory(fs::symlink_status(Persistent("Packages"))));
        EXPECT_FALSE(fs::exists(Persistent("Packages.lock")));
        ExpectShippedStore();
    }
    EXPECT_TRUE(fs::exists(elsewhere.Path() / "keep.txt")) << "a link is removed, not what it names";
}

TEST_F(PackageExtractorTest, AFailedCopyIsCountedAndKeepsTheLockSoTheNextStartExtractsAgain) {
    const std::string lost = shipped.PackageHash.begin()->first;
    std::filesystem::remove(m_readOnly.Path() / "Packages" / lost);

    ASSERT_TRUE(Extract());
    EXPECT_EQ(CountLines("PackageExtractor.ExtractPackage: success=3, failed=1"), 1);
    EXPECT_EQ(Tips("CopyFileFail", true), 1);
    EXPECT_TRUE(std::filesystem::exists(Persistent("Packages.lock")));
    EXPECT_EQ(Slurp(Persistent("Packages.lock")), "1.2.3");
    // Progress reaches 1 even with a failed copy: it says that the routine is over, not that it
    // worked.
    EXPECT_NEAR(progress.back(), 1.0f, 1e-6);

    // The shipped file is back (a repaired install): the lock makes the next start copy everything again.
    PackAs(m_readOnly.Path(), shippedFiles, "1.2.3.1");
    FreshConfig();
    tips.clear();
    ASSERT_TRUE(Extract());
    EXPECT_EQ(Tips("ExtractPackage", false), 1);
    EXPECT_FALSE(std::filesystem::exists(Persistent("Packages.lock")));
    ExpectShippedStore();
}

TEST_F(PackageExtractorTest, WithoutAnyManifestTheRoutineEndsWithTheLockInPlace) {
    std::filesystem::remove(m_readOnly.Path() / "Packages.manifest");
    ASSERT_TRUE(Extract());
    EXPECT_EQ(Tips("CopyFileFail", true), 1);
    EXPECT_EQ(CountLines("PackageExtractor.ExtractPackage: "), 1);
    EXPECT_TRUE(std::filesystem::exists(Persistent("Packages.lock")));
    EXPECT_EQ(PackageLoader::PackageManifest, nullptr);

    // A shipped manifest without packages: nothing to wait for, and the lock goes.
    std::ofstream(m_readOnly.Path() / "Packages.manifest")
        << R"({"AppVersion": "1.2.3", "Version": "1.2.3.1", "PackageHash": {}})";
    progress.clear();
    ASSERT_TRUE(Extract());
    EXPECT_FALSE(std::filesystem::exists(Persistent("Packages.lock")));
    // No packages means no copy steps, so progress goes straight from the starting 0.2 to 1.
    EXPECT_EQ(progress, (std::vector<float>{0.2f, 1.0f}));
}

TEST_F(PackageExtractorTest, OnAndroidTheShippedDataIsFetchedAsAWebRequestWouldFetchIt) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    ASSERT_TRUE(Extract());
    ExpectShippedStore();

    // The read-only folder as a web address: bytes through the HTTP client; a missing file reports false,
    // then the tip with the address and the reply's status line.
    LoadLocale(R"({"CopyFileFail": "copy {0} failed: {1}"})");
    vtest::ContentServer server;
    server.Mount("/apk", m_readOnly.Path());
    engine::Application::SetReadOnlyDataPath(server.BaseUrl("/apk"));
    // An empty optional tells a callback that never ran from one that reported false.
    std::optional<bool> ok, missing;
    std::vector<std::pair<std::string, bool>> tipsAtMissing;
    ASSERT_TRUE(Run(PackageExtractor::ExtractFile("Packages.manifest", [&](bool r) { ok = r; })));
    tips.clear();
    ASSERT_TRUE(Run(PackageExtractor::ExtractFile("Packages/absent", [&](bool r) {
        missing = r;
        // The tips are copied inside the callback, which is how the test sees the order: a tip
        // raised before the callback would be in the copy.
        tipsAtMissing = tips;
    })));
    EXPECT_EQ(ok, true);
    EXPECT_EQ(server.RequestCount("/apk/Packages.manifest"), 1);
    EXPECT_EQ(missing, false);
    EXPECT_TRUE(tipsAtMissing.empty());  // the callback comes first
    ASSERT_FALSE(tips.empty());
    EXPECT_EQ(tips.back(), std::make_pair("copy " + server.BaseUrl("/apk/Packages/absent") +
                                              " failed: HTTP/1.1 404 Not Found",
                                          true));
}

TEST_F(PackageExtractorTest, ExtractFileRefusesPathsOutsideTheDataFolders) {
    // "Packages/../../x" starts inside the folder but resolves to ../x, so a check of the first
    // part alone would let it through.
    for (const char* path : {"../outside", "/etc/passwd", "Packages/../../x", ""}) {
        SCOPED_TRACE(path);
        std::optional<bool> ok;
        // A refused path still ends the routine and still calls back with false, so a caller that
        // waits for the answer gets one.
        ASSERT_TRUE(Run(PackageExtractor::ExtractFile(path, [&](bool r) { ok = r; })));
        EXPECT_EQ(ok, false);
    }
    EXPECT_EQ(CountLines("PackageExtractor.ExtractFile: refused"), 4);
}

}  // namespace
