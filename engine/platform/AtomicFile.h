// Whole-file replacement that a crash cannot tear.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Writes files so that a reader (or the next start after a crash) finds either the complete old content or
/// the complete new content, never a mix: the bytes go to `path` + ".tmp", are flushed to disk, and the temp
/// file is renamed over `path`; the folder is flushed last so the rename itself survives a power cut.
/// A temp file left behind by an interrupted write is simply overwritten by the next one.
class AtomicFile {
public:
    /// Replaces `path` with `bytes`, creating the parent folder when missing. On failure returns false,
    /// leaves `path` as it was and, when `error` is given, describes what failed (the path and the system's
    /// reason).
    static bool Write(const std::filesystem::path& path, std::string_view bytes,
                      std::string* error = nullptr);

    /// Reads a whole file; false (and `out` emptied) when it is missing or unreadable.
    static bool Read(const std::filesystem::path& path, std::string& out);

    /// The temporary file name used while `path` is being written.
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
