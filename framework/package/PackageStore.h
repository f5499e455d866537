// The package store's replacement: the installed set is always the old or the new one, never a mix.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Vorlin::Package {

class DownloadWriter;

/// Static; main thread only. Works in the persistent data folder (PackageConfig::PersistentDataPath()).
///
/// A replacement moves verified downloads ("Packages/<name>.tmp") over the installed packages and switches
/// the manifest. The new manifest is first written in full and flushed as kPendingManifest: from that
/// moment the new set is committed. Then each download is renamed over its package, the pending manifest
/// is renamed over "Packages.manifest" (last), and packages the new set no longer lists are deleted. A
/// process that dies before the commit leaves the old set untouched (stray ".tmp" files are overwritten
/// by the next update); one that dies after it leaves the pending manifest, and Recover (run by the next
/// extraction check, before anything reads the store) finishes the renames. Every rename replaces its
/// target atomically, so no package is ever missing in between.
class PackageStore {
public:
    /// The new manifest while a replacement is committed but not finished.
    static constexpr const char* kPendingManifest = "Packages.manifest.tmp";

    /// The file operations of an update, in the order a replacement runs them.
    enum class FileOp {
        WriteDownload,         ///< a downloaded package written to "<name>.tmp" (before the commit)
        WritePendingManifest,  ///< the commit point
        MovePackage,           ///< "<name>.tmp" renamed over "<name>"
        MoveManifest,          ///< the pending manifest renamed over "Packages.manifest"
        DeletePackage,         ///< a package the new set no longer lists
    };

    struct Replacement {
        /// Package file names whose "<name>.tmp" replaces "<name>", in order.
        std::vector<std::string> packages;
        /// Package file names to delete once the new set is in force.
        std::vector<std::string> stale;
        /// The new manifest text, stored byte for byte; none when the manifest does not change.
        std::optional<std::string> manifestText;
    };

    enum class RecoverResult {
        Nothing,        ///< no unfinished replacement
        RolledForward,  ///< an unfinished replacement was finished: the store holds the new set
        Discarded,      ///< a pending manifest that never became complete was removed: the old set stays
        Failed,         ///< a file operation failed; the pending manifest stays for the next try
    };

    /// Writes one downloaded package to "Packages/<name>.tmp", flushed, creating the folder when needed.
    /// Throws std::filesystem::filesystem_error.
    static void WriteDownload(const std::string& tempPath, std::span<const std::uint8_t> bytes);
    /// The end of a download that `writer` wrote while it arrived (flushed by then, once writer.Done()): the
    /// MD5 of the bytes written. The same FileOp as WriteDownload; throws std::filesystem::filesystem_error.
    static std::string CompleteDownload(const DownloadWriter& writer);

    /// Runs a replacement of downloads written flushed (WriteDownload, CompleteDownload). True when
    /// the store holds the new set afterwards. False with `error` set when a file operation failed: before
    /// the commit the old set stays whole; after it the replacement is finished through Recover at once, and
    /// only if that fails too is false returned with the store left for the next start's Recover. A failed
    /// deletion of a stale package is only logged.
    static bool Replace(const Replacement& replacement, std::string& error);

    /// Finishes or discards a replacement that a dead process left behind. Idempotent.
    static RecoverResult Recover();

    /// What stands at a path of the store. Other: a link (never followed), a device, a pipe...
    enum class EntryKind { None, File, Folder, Other };
    static EntryKind KindAt(const std::string& path);
    /// Removes whatever stands at `path`: a file, a folder with its contents, a link itself (not what it
    /// names). Nothing there counts as done. False with `error` ("cannot delete <path>: <reason>").
    static bool RemoveEntry(const std::string& path, std::string& error);

    /// Tests only: called before (done = false) and after (done = true) every file operation above. A
    /// std::filesystem::filesystem_error thrown before an operation makes that operation fail; anything else
    /// thrown passes through untouched (tests use it as the point where the process dies).
    using FaultHook = std::function<void(FileOp op, const std::string& path, bool done)>;
    static void SetFaultHookForTests(FaultHook hook);
};

}  // namespace Vorlin::Package
