// The update's replacement under a fault at every file operation: a failure, or the process dying right
// after the operation. Whatever happens, the store reads back as the old set or the new one.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "UpdateTestKit.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageExtractor.h"
#include "framework/package/PackageUpdater.h"

using namespace Vorlin::Package;
using FileOp = PackageStore::FileOp;

namespace {

/// Thrown by the hook where the process dies; no client code catches it.
struct Crash {};

class PackageStoreTest : public vtest::PackageStepTest {
protected:
    enum class Kind { Old, New, Mixed };

    void SetUp() override {
        PackageStepTest::SetUp();
        server.Mount("/a", serverDir.Path());

        // Installed A B C; the server's A (same), B (changed), D (new): C goes stale.
        const Files four = Spread(4, "v1");
        for (const auto& [path, content] : four)
            paths.push_back(path);
        oldFiles = four;
        oldFiles.erase(paths[3]);
        newFiles = oldFiles;
        newFiles.erase(paths[2]);
        newFiles[paths[1]] = "v2:changed";
        newFiles[paths[3]] = "v2:new";
        newManifest = PackAs(serverDir.Path(), newFiles, "1.2.3.2");
    }

    void InstallOld() {
        std::filesystem::remove_all(m_persistent.Path() / "Packages");
        std::filesystem::remove(m_persistent.Path() / PackageStore::kPendingManifest);
        oldManifest = PackAs(m_persistent.Path(), oldFiles, "1.2.3.1");
        PackageLoader::Reset();
        PackageLoader::PackageManifest = std::make_shared<PackageManifest>(oldManifest);
        PackageConfig::UpdateUrl = {server.BaseUrl("/a")};
    }

    std::optional<bool> Update() {
        std::optional<bool> result;
        EXPECT_TRUE(Run(PackageUpdater::UpdatePackage([&](bool ok) { result = ok; })));
        return result;
    }

    /// A new process: nothing in memory, then the start-up's extraction check over the store.
    void NextStart() {
        PackageStore::SetFaultHookForTests(nullptr);
        FreshConfig();
        ASSERT_TRUE(Run(PackageExtractor::ExtractPackage()));
    }

    /// What the store reads back as: the manifest file, every package it lists with that hash, the manifest
    /// in force, and every logical file of that set through the loader.
    Kind Classify() {
        PackageManifest m;
        try {
            m = PackageManifest::Load((m_persistent.Path() / "Packages.manifest").string());
        } catch (const std::exception&) {
            return Kind::Mixed;
        }
        const bool isOld = m.Version == oldManifest.Version && m.PackageHash == oldManifest.PackageHash;
        const bool isNew = m.Version == newManifest.Version && m.PackageHash == newManifest.PackageHash;
        if (!isOld && !isNew) return Kind::Mixed;
        for (const auto& [name, hash] : m.PackageHash)
            if (!std::filesystem::exists(StoreFile(name)) ||
                Vorlin::VFS::FileHash(StoreFile(name).string()) != hash)
                return Kind::Mixed;
        if (!PackageLoader::PackageManifest || PackageLoader::PackageManifest->PackageHash != m.PackageHash)
            return Kind::Mixed;
        PackageLoader::Reset();
        for (const auto& [path, content] : isOld ? oldFiles : newFiles)
            if (PackageLoader::ReadAllText(path) != content) return Kind::Mixed;
        return isOld ? Kind::Old : Kind::New;
    }

    vtest::TempDir serverDir;
    vtest::ContentServer server;
    std::vector<std::string> paths;
    Files oldFiles, newFiles;
    PackageManifest oldManifest, newManifest;
};

const char* Name(FileOp op) {
    switch (op) {
        case FileOp::WriteDownload:
            return "WriteDownload";
        case FileOp::WritePendingManifest:
            return "WritePendingManifest";
        case FileOp::MovePackage:
            return "MovePackage";
        case FileOp::MoveManifest:
            return "MoveManifest";
        case FileOp::DeletePackage:
            return "DeletePackage";
    }
    return "?";
}

TEST_F(PackageStoreTest, AFaultAtAnyFileOperationLeavesTheOldSetOrTheNewOne) {
    // A clean run names the operations: two downloads written, the commit, two moves, the manifest, C.
    InstallOld();
    std::vector<FileOp> ops;
    PackageStore::SetFaultHookForTests([&](FileOp op, const std::string&, bool done) {
        if (!done) ops.push_back(op);
    });
    ASSERT_EQ(Update(), true);
    const std::vector<FileOp> expected{
        FileOp::WriteDownload, FileOp::WriteDownload, FileOp::WritePendingManifest, FileOp::MovePackage,
        FileOp::MovePackage,   FileOp::MoveManifest,  FileOp::DeletePackage};
    ASSERT_EQ(ops, expected);
    const int commit = 2;

    for (const bool crash : {false, true}) {
        for (int k = 0; k < static_cast<int>(ops.size()); ++k) {
            SCOPED_TRACE(std::string(crash ? "process dies after " : "failure of ") + Name(ops[k]) + " #" +
                         std::to_string(k));
            InstallOld();
            int started = 0;
            bool dead = false;
            PackageStore::SetFaultHookForTests([&](FileOp, const std::string& path, bool done) {
                if (dead) throw Crash{};
                if (!done) {
                    if (!crash && started == k) {
                        ++started;
                        throw std::filesystem::filesystem_error(
                            "injected", path, std::error_code(EIO, std::generic_category()));
                    }
                    ++started;
                } else if (crash && started - 1 == k) {
                    dead = true;
                    throw Crash{};
                }
            });
            const std::optional<bool> result = Update();

            const bool committed = crash ? k >= commit : k > commit;
            if (!crash) {
                // In the same process: a failure before the commit fails the update, one after it is
                // finished.
                EXPECT_EQ(result, committed);
                EXPECT_EQ(Classify(), committed ? Kind::New : Kind::Old);
            } else if (std::filesystem::exists(m_persistent.Path() / PackageStore::kPendingManifest)) {
                // The next start may die too, while it finishes the update; the one after completes it.
                PackageStore::SetFaultHookForTests([](FileOp, const std::string&, bool done) {
                    if (done) throw Crash{};
                });
                EXPECT_THROW(PackageStore::Recover(), Crash);
            }
            NextStart();
            EXPECT_EQ(Classify(), committed ? Kind::New : Kind::Old);
            EXPECT_FALSE(std::filesystem::exists(m_persistent.Path() / PackageStore::kPendingManifest));
            EXPECT_EQ(CountLines("skip extract package"), 1);
            ClearLines();
        }
    }
}

TEST_F(PackageStoreTest, ATornPendingManifestIsDiscardedAndAStrayDownloadIsNotMovedIn) {
    InstallOld();
    // A pending manifest cut short while it was written: nothing had moved yet.
    const std::string text = Slurp(serverDir.Path() / "Packages.manifest");
    std::ofstream(m_persistent.Path() / PackageStore::kPendingManifest, std::ios::binary)
        << text.substr(0, text.size() / 2);
    // A download of some other update waiting under a package's name.
    const std::string changed = NameOf(paths[1]);
    std::ofstream(StoreFile(changed + ".tmp"), std::ios::binary) << "other";

    EXPECT_EQ(PackageStore::Recover(), PackageStore::RecoverResult::Discarded);
    EXPECT_EQ(PackageStore::Recover(), PackageStore::RecoverResult::Nothing);
    NextStart();
    EXPECT_EQ(Classify(), Kind::Old);

    // A complete pending manifest whose download of B is not the one it lists: B stays, the rest rolls on.
    std::ofstream(m_persistent.Path() / PackageStore::kPendingManifest, std::ios::binary) << text;
    EXPECT_EQ(PackageStore::Recover(), PackageStore::RecoverResult::RolledForward);
    EXPECT_EQ(Slurp(StoreFile(changed + ".tmp")), "other");
    EXPECT_EQ(Slurp(m_persistent.Path() / "Packages.manifest"), text);
}

}  // namespace
