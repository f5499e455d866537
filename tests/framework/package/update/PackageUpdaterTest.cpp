/*
 * Runs the package update against a loopback HTTP server and checks what it fetches, replaces,
 * deletes and reports. A test installs one set of packages in the persistent folder, packs another
 * into a folder that the server serves, and steps the player until the update routine ends. The
 * outcome is then read from several sides: the callback's result, request counts, hashes of the
 * stored files, log lines and recorded notices. Counts, lines and notices pile up within a test,
 * so the tests that loop over cases clear them or subtract a count taken before the update.
 */
#include <gtest/gtest.h>

#include <optional>

#include "UpdateTestKit.h"
#include "framework/io/Hash.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageUpdater.h"

using namespace Vorlin::Package;
using vtest::ContentFault;

namespace {

class PackageUpdaterTest : public vtest::PackageStepTest {
protected:
    void SetUp() override {
        PackageStepTest::SetUp();
        server.Mount("/a", serverA.Path());
        server.Mount("/b", serverB.Path());
        // Only "/a" is configured here; the tests of the fallback to a second base URL add "/b"
        // themselves.
        PackageConfig::UpdateUrl = {server.BaseUrl("/a")};
    }

    /// Installs `files` as content version `version`, as extraction leaves the store.
    PackageManifest InstallAs(const Files& files, const std::string& version = "1.2.3.1") {
        PackageLoader::Reset();
        auto manifest = PackAs(m_persistent.Path(), files, version);
        // The manifest has to be set in memory as well as on disk, because the update fails when
        // PackageLoader::PackageManifest is null.
        PackageLoader::PackageManifest = std::make_shared<PackageManifest>(manifest);
        return manifest;
    }

    /// Runs the whole update; none when it did not report.
    std::optional<bool> Update() {
        // Stays empty if the callback never runs, so a comparison with true or false also fails
        // when the update ended without an answer.
        std::optional<bool> result;
        EXPECT_TRUE(Run(PackageUpdater::UpdatePackage([&](bool ok) { result = ok; })));
        return result;
    }

    // The count is cumulative over the test, not per update.
    int Fetches(const std::string& base, const std::string& name) const {
        return server.RequestCount(base + "/Packages/" + name);
    }

    /// The MD5 of every file in the persistent package folder, by file name.
    std::map<std::string, std::string> StoreHashes() const {
        // Downloads waiting as ".tmp" files are listed too, so comparing whole maps also shows
        // leftovers.
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(m_persistent.Path() / "Packages"))
            out[entry.path().filename().string()] = Vorlin::VFS::FileHash(entry.path().string());
        return out;
    }

    // The folders are declared before the server, so they are destroyed after it and exist for as
    // long as it serves them.
    vtest::TempDir serverA, serverB;
    vtest::ContentServer server;
};

TEST_F(PackageUpdaterTest, NewChangedCorruptedAndMissingPackagesAreFetchedAndStaleOnesDeleted) {
    const Files six = Spread(6, "v1");
    std::vector<std::string> paths;
    for (const auto& [path, content] : six)
        paths.push_back(path);
    // Roles by index: 0 is the same in both sets, 1 changes, 2 gets damaged, 3 is deleted from
    // disk, 4 is only installed and 5 is only on the server. Spread gives every file its own
    // package, so each role can be followed by one package name.
    Files v1(six.begin(), six.end());
    v1.erase(paths[5]);  // the package that only the server's set has
    Files v2 = v1;
    v2.erase(paths[4]);  // the package that only the installed set has
    v2[paths[1]] = "v2:changed";
    v2[paths[5]] = "v2:new";
    const std::string kept = NameOf(paths[0]), changed = NameOf(paths[1]), corrupted = NameOf(paths[2]),
                      missed = NameOf(paths[3]), stale = NameOf(paths[4]), added = NameOf(paths[5]);

    const PackageManifest local = InstallAs(v1);
    const PackageManifest remote = PackAs(serverA.Path(), v2, "1.2.3.2");
    // The damage comes after the manifest recorded the hash, so file and manifest disagree. The
    // temporary stream closes at the end of the statement, so the hash taken next covers the added
    // bytes.
    std::ofstream(StoreFile(corrupted), std::ios::binary | std::ios::app) << "damage";
    const std::string damagedHash = Vorlin::VFS::FileHash(StoreFile(corrupted).string());
    std::filesystem::remove(StoreFile(missed));
    // Open the packages that the update replaces and deletes, so their cached archives must be dropped.
    ASSERT_EQ(PackageLoader::ReadAllText(paths[1]), "v1:" + paths[1]);
    ASSERT_EQ(PackageLoader::ReadAllText(paths[4]), "v1:" + paths[4]);

    EXPECT_EQ(Update(), true);

    EXPECT_EQ(CountLines("New package " + added), 1);
    EXPECT_EQ(CountLines("Update package " + changed + ": " + local.PackageHash.at(changed) + " > " +
                         remote.PackageHash.at(changed)),
              1);
    // The line names the hash found on disk first, then the one that the installed manifest
    // expects.
    EXPECT_EQ(CountLines("Corrupted package " + corrupted + ": " + damagedHash + " > " +
                         local.PackageHash.at(corrupted)),
              1);
    EXPECT_EQ(CountLines("Missed package " + missed), 1);
    EXPECT_EQ(Fetches("/a", kept), 0);
    for (const auto& name : {changed, corrupted, missed, added})
        EXPECT_EQ(Fetches("/a", name), 1) << name;

    // The store is the server's set, byte for byte, and the loader reads it.
    EXPECT_EQ(Slurp(m_persistent.Path() / "Packages.manifest"), Slurp(serverA.Path() / "Packages.manifest"));
    // Equality with the whole map also proves that no stale package and no ".tmp" file is left in
    // the folder.
    std::map<std::string, std::string> expected;
    for (const auto& [name, hash] : remote.PackageHash)
        expected[name] = hash;
    EXPECT_EQ(StoreHashes(), expected);
    EXPECT_EQ(PackageLoader::ReadAllText(paths[1]), "v2:changed");
    EXPECT_EQ(PackageLoader::ReadAllText(paths[5]), "v2:new");
    // This package was opened before the update, so getting nothing shows that neither the old
    // manifest nor a cached archive still answers.
    EXPECT_EQ(PackageLoader::ReadAllText(paths[4]), std::nullopt);
    EXPECT_EQ(PackageLoader::PackageManifest->Version, "1.2.3.2");
    EXPECT_EQ(PackageConfig::Version, "1.2.3.2");
    EXPECT_EQ(versions, (std::vector<std::string>{"1.2.3.1", "1.2.3.2"}));

    // 0.2 when the four downloads start, 0.2 more per download, 1 at the end.
    const std::vector<float> steps{0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f};
    // The four downloads share the remaining 0.8, which makes 0.2 each. The fourth already reaches
    // 1.0 and the end raises 1.0 again, hence six values. The size is asserted first because the
    // loop indexes both vectors.
    ASSERT_EQ(progress.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(progress[i], steps[i], 1e-5) << i;
    EXPECT_EQ(Tips("CheckPackageUpdate", false), 1);
    EXPECT_EQ(Tips("UpdatePackage", false), 1);
}

TEST_F(PackageUpdaterTest, AnIdenticalServerManifestIsReusedAndOnlyDamageIsFetched) {
    const Files files = Spread(3, "v1");
    InstallAs(files);
    // The same files and version as installed give the same manifest hash, so the update can do
    // without fetching the manifest itself.
    PackAs(serverA.Path(), files, "1.2.3.1");
    const std::string missing = NameOf(files.begin()->first);
    std::filesystem::remove(StoreFile(missing));

    EXPECT_EQ(Update(), true);
    EXPECT_EQ(server.RequestCount("/a/Packages.manifest"), 0);
    EXPECT_EQ(server.RequestCount("/a/Packages.manifest.hash"), 1);
    EXPECT_EQ(Fetches("/a", missing), 1);
    // One request for the hash and one for the missing package.
    EXPECT_EQ(server.TotalRequests(), 2);
    EXPECT_TRUE(std::filesystem::exists(StoreFile(missing)));

    // All intact: nothing to fetch, progress straight to 1, the manifest file left alone.
    const auto manifestFile = m_persistent.Path() / "Packages.manifest";
    const auto written = std::filesystem::last_write_time(manifestFile);
    progress.clear();
    EXPECT_EQ(Update(), true);
    // The count runs on from 2: with nothing damaged, the second update asks for the hash only.
    EXPECT_EQ(server.TotalRequests(), 3);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_FLOAT_EQ(progress[0], 0.2f);
    EXPECT_FLOAT_EQ(progress[1], 1.0f);
    EXPECT_EQ(std::filesystem::last_write_time(manifestFile), written);
}

TEST_F(PackageUpdaterTest, AServerSetThatIsNotNewerOrForAnotherAppIsSkipped) {
    struct Case {
        const char* name;
        const char* appVersion;
        const char* version;
        bool skipped;
    };
    const Case cases[] = {
        {"older content", "1.2.3", "1.2.3.0", true},
        {"other app version", "1.2.4", "1.2.3.9", true},
        {"same app version written differently", "1.02.3", "1.2.3.2", false},
        {"equal content version, other hashes", "1.2.3", "1.2.3.1", false},
    };
    const Files local = Spread(2, "v1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed anew in each pass, because a case that is not skipped replaces the local set
        // with "v2".
        InstallAs(local);
        PackAs(serverA.Path(), Spread(2, "v2"), c.version, c.appVersion);
        ClearLines();
        progress.clear();
        const int before = server.TotalRequests();

        // A skipped update still reports success.
        EXPECT_EQ(Update(), true);
        EXPECT_EQ(CountLines("Local pacakge version is greater, skip update"), c.skipped ? 1 : 0);
        // Hash and manifest only when skipped, plus both packages otherwise.
        EXPECT_EQ(server.TotalRequests() - before, c.skipped ? 2 : 4);
        EXPECT_EQ(PackageConfig::Version, c.skipped ? "1.2.3.1" : c.version);
        if (c.skipped) {
            // A skip goes straight to 1, without the 0.2 step that comes before downloads.
            EXPECT_EQ(progress, std::vector<float>{1.0f});
        }
    }
}

TEST_F(PackageUpdaterTest, AttemptsFollowTheRetryCountAtEachBaseUrlInTurn) {
    struct Case {
        int retryCount;
        int attemptsAtFirst;
    };
    const Files v1 = Spread(1, "v1");
    const std::string name = NameOf(v1.begin()->first);
    PackageConfig::UpdateUrl = {server.BaseUrl("/a"), server.BaseUrl("/b")};
    // The retry count is the total number of attempts at one base URL, not the number of extra
    // ones, and a count of 0 still makes one attempt.
    for (const Case c : {Case{3, 3}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.retryCount);
        InstallAs(v1);
        PackAs(serverA.Path(), Spread(1, "v2"), "1.2.3.2");
        PackAs(serverB.Path(), Spread(1, "v2"), "1.2.3.2");
        server.ClearFaults();
        // A hundred failures outlast the attempts of any case, so "/a" never delivers the package
        // and "/b" has to. ClearFaults first drops the failures the previous case left unused.
        server.SetFault("/a/Packages/" + name, ContentFault::Fail(100, 503));
        PackageConfig::DownloadRetryCount = c.retryCount;
        tips.clear();
        const int a = Fetches("/a", name), b = Fetches("/b", name);

        EXPECT_EQ(Update(), true);
        EXPECT_EQ(Fetches("/a", name) - a, c.attemptsAtFirst);
        EXPECT_EQ(Fetches("/b", name) - b, 1);
        int failTips = 0;
        // Each failed attempt raises its own error tip, so their number equals the attempts at
        // "/a"; the successful fetch from "/b" adds none.
        for (const auto& [text, isError] : tips)
            failTips += (text == "DownloadFileFail" && isError);
        EXPECT_EQ(failTips, c.attemptsAtFirst);
        EXPECT_EQ(PackageLoader::ReadAllText(v1.begin()->first), "v2:" + v1.begin()->first);
    }
}

TEST_F(PackageUpdaterTest, AnyFailedDownloadLeavesTheInstalledSetUntouched) {
    const Files four = Spread(4, "v1");
    std::vector<std::string> paths;
    for (const auto& [path, content] : four)
        paths.push_back(path);
    // The installed set ends up with paths 0, 1 and 2 and the server's with 1, 2 and 3. The update
    // therefore needs three downloads, of which only the one for path 1 is made to fail.
    Files v1(four.begin(), four.end());
    v1.erase(paths[3]);
    Files v2;
    for (int i = 0; i < 3; ++i)
        v2[paths[i]] = "v2:" + paths[i];
    v2[paths[3]] = "v2:new";  // a package the installed set lacks
    v2.erase(paths[0]);       // one that only the installed set has
    const std::string stale = NameOf(paths[0]), bad = NameOf(paths[1]);
    struct Case {
        const char* name;
        ContentFault fault;
        // Null means that the case checks for no "failed" line of the download itself.
        const char* line;
    };
    const Case cases[] = {
        {"missing at every base", ContentFault::NotFound(), "Download: Packages/"},
        {"altered bytes", ContentFault::Alter(), nullptr},
        {"truncated body", ContentFault::Truncate(100), "Download: Packages/"},
    };
    // The fault is set at both bases below; with only one of them faulty, the other would deliver
    // the package and the update would succeed.
    PackageConfig::UpdateUrl = {server.BaseUrl("/a"), server.BaseUrl("/b")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PackageManifest local = InstallAs(v1);
        PackAs(serverA.Path(), v2, "1.2.3.2");
        PackAs(serverB.Path(), v2, "1.2.3.2");
        const auto before = StoreHashes();
        const std::string manifestBefore = Slurp(m_persistent.Path() / "Packages.manifest");
        server.ClearFaults();
        server.SetFault("/a/Packages/" + bad, c.fault);
        server.SetFault("/b/Packages/" + bad, c.fault);
        PackageConfig::Version = "1.2.3.1";
        ClearLines();

        EXPECT_EQ(Update(), false);
        EXPECT_EQ(CountLines("Update package failed: success=2, failed=1"), 1);
        if (c.line) {
            EXPECT_EQ(CountLines(c.line + bad + " failed"), 1);
        }
        // Nothing replaced or deleted; the good downloads wait as ".tmp" files for a later update.
        auto after = StoreHashes();
        EXPECT_EQ(after.count(stale), 1u);
        // A package missing from `after` reads as an empty hash through operator[], so a deleted
        // file fails this comparison too.
        for (const auto& [name, hash] : before)
            EXPECT_EQ(after[name], hash) << name;
        for (const auto& path : {paths[2], paths[3]})
            EXPECT_EQ(after.count(NameOf(path) + ".tmp"), 1u) << path;
        EXPECT_EQ(Slurp(m_persistent.Path() / "Packages.manifest"), manifestBefore);
        EXPECT_EQ(PackageLoader::PackageManifest->Version, "1.2.3.1");
        EXPECT_EQ(PackageConfig::Version, "1.2.3.1");
        EXPECT_EQ(PackageLoader::ReadAllText(paths[1]), "v1:" + paths[1]);
        // Clears the waiting ".tmp" files, so that the next case starts without downloads from
        // this one.
        std::filesystem::remove_all(m_persistent.Path() / "Packages");
    }
}

TEST_F(PackageUpdaterTest, AServerManifestNamingAnythingButAPackageFileIsRefused) {
    const Files v1 = Spread(1, "v1");
    const PackageManifest local = InstallAs(v1);
    const std::string hash(32, 'a');
    // The second, third and fifth names are 40 characters long, so a check of the length alone
    // would let them pass. They fail by a folder separator or by upper case, the fourth by being
    // one digit short, and the first by climbing out of the folder.
    const std::string names[] = {
        "../../../../tmp/evil-" + std::string(22, '0'),
        "Packages/" + std::string(31, '0'),
        std::string(40, 'A'),
        std::string(39, '0'),
        std::string(20, '0') + "/" + std::string(19, '0'),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Everything but the name is acceptable: the app version fits, the content version is
        // newer and the hash file matches the text. A refusal can then only come from the name.
        const std::string text = R"({"AppVersion": "1.2.3", "Version": "1.2.3.9", "PackageHash": {")" + name +
                                 R"(": ")" + hash + R"("}})";
        std::ofstream(serverA.Path() / "Packages.manifest", std::ios::binary | std::ios::trunc) << text;
        std::ofstream(serverA.Path() / "Packages.manifest.hash", std::ios::binary | std::ios::trunc)
            << Vorlin::Hash::MD5Sum(text);
        tips.clear();
        const int before = server.TotalRequests();

        EXPECT_EQ(Update(), false);
        EXPECT_EQ(Tips("GetPackageManifestFail", true), 1);
        EXPECT_EQ(server.TotalRequests() - before, 2);  // the hash and the manifest, no package
        EXPECT_EQ(CountLines("is not a package file name"), 1);
        EXPECT_EQ(PackageLoader::PackageManifest->Version, local.Version);
        ClearLines();
    }
    // Looks for the file that the first name would create if it were followed as a path up to the
    // root.
    EXPECT_FALSE(std::filesystem::exists("/tmp/evil-" + std::string(22, '0')));
}

TEST_F(PackageUpdaterTest, NoUsableServerManifestOrNoInstalledOneFailsTheUpdate) {
    const Files v1 = Spread(1, "v1");
    struct Case {
        const char* name;
        const char* hashText;  // null: no hash file
        const char* manifestText;
    };
    // The made-up 32-digit hash differs from that of the installed manifest, so the update goes on
    // to ask for the server's manifest, which is broken in one case and absent in the other.
    const Case cases[] = {
        {"no hash file", nullptr, "{}"},
        {"empty hash file", "", "{}"},
        {"manifest not JSON", "0123456789abcdef0123456789abcdef", "{not json"},
        {"no manifest file", "0123456789abcdef0123456789abcdef", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallAs(v1);
        // Both files are removed first, so a null entry really means an absent file and not one
        // from the previous case.
        std::filesystem::remove(serverA.Path() / "Packages.manifest.hash");
        std::filesystem::remove(serverA.Path() / "Packages.manifest");
        if (c.hashText) std::ofstream(serverA.Path() / "Packages.manifest.hash") << c.hashText;
        if (c.manifestText) std::ofstream(serverA.Path() / "Packages.manifest") << c.manifestText;
        tips.clear();
        EXPECT_EQ(Update(), false);
        EXPECT_EQ(Tips("GetPackageManifestFail", true), 1);
    }

    // Without an installed manifest there is nothing to compare with, and the update fails with
    // its own log line.
    PackageLoader::PackageManifest = nullptr;
    EXPECT_EQ(Update(), false);
    EXPECT_EQ(CountLines("PackageUpdater.UpdatePackage: no installed manifest"), 1);
}

}  // namespace
