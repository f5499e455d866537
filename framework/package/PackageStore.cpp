#include "framework/package/PackageStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "framework/io/VFS.h"
#include "framework/log/Log.h"
#include "framework/package/DownloadWriter.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageManifest.h"

namespace Vorlin::Package {

namespace fs = std::filesystem;

namespace {

PackageStore::FaultHook& Hook() {
    static PackageStore::FaultHook hook;
    return hook;
}

template <class Fn>
void Op(PackageStore::FileOp op, const fs::path& path, Fn&& fn) {
    if (Hook()) Hook()(op, path.string(), false);
    fn();
    if (Hook()) Hook()(op, path.string(), true);
}

[[noreturn]] void ThrowErrno(const char* what, const fs::path& path, int err) {
    throw fs::filesystem_error(what, path, std::error_code(err, std::generic_category()));
}

void WriteFlushed(const fs::path& path, const void* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowErrno("cannot open", path, errno);
    try {
        DownloadWriter::WriteAll(fd, data, size, path.string());
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ThrowErrno("cannot flush", path, err);
    }
    if (::close(fd) != 0) ThrowErrno("cannot close", path, errno);
}

// Makes finished renames durable; a folder that cannot be flushed costs durability only, not consistency.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Replacing or deleting a package drops the last name of its old file, and the system then frees the file's
// pages and blocks inside that rename or unlink: about half a millisecond a megabyte of the main thread's
// time as an update ends. Held by a path handle across the call, the old file is freed only when the handle
// is closed, which a thread of its own does afterwards. Nothing durable waits on it: the file has no name
// any more, and after a crash the file system's own recovery frees it.
class OldFiles {
public:
    OldFiles() = default;
    OldFiles(const OldFiles&) = delete;
    OldFiles& operator=(const OldFiles&) = delete;
    ~OldFiles() {
        if (m_fds.empty()) return;
        auto fds = std::make_unique<std::vector<int>>(std::move(m_fds));
        auto close = [](void* p) -> void* {
            const std::unique_ptr<std::vector<int>> owned(static_cast<std::vector<int>*>(p));
            for (const int fd : *owned)
                ::close(fd);
            return nullptr;
        };
        if (DownloadWriter::StartThread(close, fds.get(), kStackBytes, nullptr))
            fds.release();  // the thread's now
        else
            close(fds.release());
    }
    /// Before the rename or removal that drops `path`'s name. A path with nothing there is no matter. Past
    /// kMaxHeld files the rest are freed inline: an update of thousands of packages must not spend the
    /// process's descriptors that its downloads and sockets need.
    void Hold(const fs::path& path) {
        if (m_fds.size() >= kMaxHeld) return;
        const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) m_fds.push_back(fd);
    }

private:
    static constexpr std::size_t kStackBytes = 128 * 1024;
    static constexpr std::size_t kMaxHeld = 128;
    std::vector<int> m_fds;
};

fs::path Root() {
    return fs::path(PackageConfig::PersistentDataPath());
}

fs::path PackageFolder() {
    return Root() / PackageConfig::PackagePath;
}

fs::path TempOf(const std::string& name) {
    return PackageFolder() / (name + ".tmp");
}

void DeleteStale(const std::vector<std::string>& stale, OldFiles& released) {
    for (const std::string& name : stale) {
        const fs::path file = PackageFolder() / name;
        released.Hold(file);
        try {
            Op(PackageStore::FileOp::DeletePackage, file, [&] { fs::remove(file); });
        } catch (const std::exception& e) {
            // The new set is in force already; an extra file is never read.
            Log::Warn("Delete stale package " + name + " failed: " + e.what());
        }
    }
}

}  // namespace

void PackageStore::SetFaultHookForTests(FaultHook hook) {
    Hook() = std::move(hook);
}

void PackageStore::WriteDownload(const std::string& tempPath, std::span<const std::uint8_t> bytes) {
    const fs::path path(tempPath);
    Op(FileOp::WriteDownload, path, [&] {
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        WriteFlushed(path, bytes.data(), bytes.size());
    });
}

std::string PackageStore::CompleteDownload(const DownloadWriter& writer) {
    std::string md5;
    Op(FileOp::WriteDownload, fs::path(writer.Path()), [&] { md5 = writer.Result(); });
    return md5;
}

bool PackageStore::Replace(const Replacement& replacement, std::string& error) {
    const fs::path root = Root();
    const fs::path pending = root / kPendingManifest;
    const fs::path manifest = root / PackageConfig::PackageManifest;
    OldFiles released;

    if (replacement.manifestText) {
        try {
            const std::string& text = *replacement.manifestText;
            Op(FileOp::WritePendingManifest, pending,
               [&] { WriteFlushed(pending, text.data(), text.size()); });
            SyncFolder(root);
        } catch (const std::exception& e) {
            error = e.what();
            std::error_code ignored;
            fs::remove(pending, ignored);  // never committed: the old set stays in force
            return false;
        }
    }

    try {
        for (const std::string& name : replacement.packages) {
            const fs::path target = PackageFolder() / name;
            released.Hold(target);
            Op(FileOp::MovePackage, target, [&] { fs::rename(TempOf(name), target); });
        }
        SyncFolder(PackageFolder());
        if (replacement.manifestText) {
            Op(FileOp::MoveManifest, manifest, [&] { fs::rename(pending, manifest); });
            SyncFolder(root);
        }
    } catch (const std::exception& e) {
        error = e.what();
        // Without a new manifest nothing was committed: the packages moved so far carry the hashes the
        // manifest already lists, the others stay as they were.
        if (!replacement.manifestText) return false;
        // Past the commit point the old set is partly gone, so the way out is forward.
        Log::Error("Replace packages failed: " + error + "; finishing the update");
        return Recover() == RecoverResult::RolledForward;
    }
    DeleteStale(replacement.stale, released);
    return true;
}

PackageStore::RecoverResult PackageStore::Recover() {
    const fs::path root = Root();
    const fs::path pending = root / kPendingManifest;
    const fs::path manifest = root / PackageConfig::PackageManifest;
    std::error_code ec;
    if (!fs::exists(pending, ec)) return RecoverResult::Nothing;
    OldFiles released;

    PackageManifest next;
    try {
        next = PackageManifest::Parse(VFS::ReadAllText(pending.string()), kPendingManifest);
    } catch (const std::exception& e) {
        // Torn while it was written, so no package was moved yet.
        Log::Warn(std::string("Discard unfinished package update: ") + e.what());
        fs::remove(pending, ec);
        return RecoverResult::Discarded;
    }

    std::vector<std::string> stale;
    try {
        const PackageManifest old = PackageManifest::Load(manifest.string());
        for (const auto& [name, hash] : old.PackageHash)
            if (!next.PackageHash.count(name)) stale.push_back(name);
    } catch (const std::exception&) {
        // No readable old manifest: nothing is known to be stale.
    }

    try {
        for (const auto& [name, hash] : next.PackageHash) {
            const fs::path temp = TempOf(name);
            if (!fs::exists(temp)) continue;
            const fs::path target = PackageFolder() / name;
            if (fs::exists(target) && VFS::FileHash(target.string()) == hash) continue;
            if (VFS::FileHash(temp.string()) != hash) continue;  // left by another update
            released.Hold(target);
            Op(FileOp::MovePackage, target, [&] { fs::rename(temp, target); });
        }
        SyncFolder(PackageFolder());
        Op(FileOp::MoveManifest, manifest, [&] { fs::rename(pending, manifest); });
        SyncFolder(root);
    } catch (const std::exception& e) {
        Log::Error(std::string("Finish package update failed: ") + e.what());
        return RecoverResult::Failed;
    }
    DeleteStale(stale, released);
    Log::Info("Finish package update to version " + next.Version);
    return RecoverResult::RolledForward;
}

PackageStore::EntryKind PackageStore::KindAt(const std::string& path) {
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return EntryKind::None;
    if (fs::is_regular_file(status)) return EntryKind::File;
    if (fs::is_directory(status)) return EntryKind::Folder;
    return EntryKind::Other;
}

bool PackageStore::RemoveEntry(const std::string& path, std::string& error) {
    std::error_code ec;
    if (fs::remove_all(path, ec) == static_cast<std::uintmax_t>(-1) || ec) {
        error = "cannot delete " + path + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace Vorlin::Package
