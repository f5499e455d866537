// Whole-file replacement that a crash cannot tear.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

/// Writes files so that a reader (or the next start after a crash) finds either the complete old content or
/// the complete new content, never a mix: the bytes go to a temp file beside `path` (TempPath, or a name of
/// its own per write), are flushed to disk, and the temp file is renamed over `path`; the folder is flushed
/// last so the rename itself survives a power cut. A temp file left behind by an interrupted write is simply
/// overwritten by the next one (unique temp names are not reused, so nothing else ever finds them).
class AtomicFile {
public:
    struct WriteOptions {
        /// Create the parent folder when it is missing; when false a missing folder fails the write.
        bool createFolder = true;
        /// Write through "<name>.~<pid>.<n>", unique per write, instead of TempPath(path): for folders where
        /// another writer of the same file, or someone else's "<name>.tmp" partial file, may be at work.
        bool uniqueTempName = false;
        /// Exact permission bits of the new file (set before any byte is written, whatever the umask or a
        /// leftover temp file said); none keeps the usual 0644 less the umask.
        std::optional<std::filesystem::perms> permissions;
    };

    /// Replaces `path` with `bytes`, creating the parent folder when missing. On failure returns false,
    /// leaves `path` as it was and, when `error` is given, describes what failed (the path and the system's
    /// reason).
    static bool Write(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error = nullptr);
    /// As above with `options`; on failure `code` (when given) receives the system's reason.
    static bool Write(const std::filesystem::path& path, std::string_view bytes, const WriteOptions& options,
                      std::error_code* code, std::string* error = nullptr);

    /// Reads a whole file; false (and `out` emptied) when it is missing or unreadable.
    static bool Read(const std::filesystem::path& path, std::string& out);

    /// The temporary file name used while `path` is being written without a unique temp name.
    static std::filesystem::path TempPath(const std::filesystem::path& path);

    /// Test hook: stop the next writes at a point where a crash could strike, leaving the disk exactly as the
    /// crash would (Write then returns false as if the process had died there).
    enum class Fault {
        None,
        AfterPartialWrite,  ///< only the first half of the bytes reached the temp file
        BeforeRename,       ///< the temp file is complete and flushed, the rename never happened
    };
    static void SetFaultForTests(Fault fault);
};

}  // namespace engine
