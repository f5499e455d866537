// The framework's file facade: plain file work for the package code, the audio settings and the scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlin {

/// Thin, stateless facade over the file system. Every failure (missing file or folder, no permission, an
/// empty path) is thrown as std::filesystem::filesystem_error carrying the path and the system's reason.
/// Text is UTF-8.
class VFS {
public:
    /// The folder part of `path` ("a/b/c.txt" gives "a/b", "c.txt" gives "", "/" gives "").
    static std::string GetDirectoryName(std::string_view path);
    static bool ExistsDirectory(std::string_view path);
    /// Creates the folder and any missing parents; an existing folder is fine, an existing file is an error.
    static void CreateDirectory(std::string_view path);
    /// Deletes a folder; without `recursive` it must be empty.
    static void DeleteDirectory(std::string_view path, bool recursive);
    /// True for an existing regular file (a folder is not a file).
    static bool ExistsFile(std::string_view path);
    /// Deletes a file; a file that is already gone is not an error, a missing folder is.
    static void DeleteFile(std::string_view path);
    /// Copies a file; without `overwrite` an existing destination is an error.
    static void Copy(std::string_view sourceFileName, std::string_view destFileName, bool overwrite);
    /// Moves or renames a file; an existing destination is an error.
    static void Move(std::string_view sourceFileName, std::string_view destFileName);

    static std::vector<std::uint8_t> ReadAllBytes(std::string_view path);
    /// The whole file as UTF-8; a leading UTF-8 byte-order mark is dropped.
    static std::string ReadAllText(std::string_view path);
    /// Creates or replaces the file. The bytes go to a temporary file beside it that is renamed over the
    /// target, so a reader (or the next start after a crash) sees the old or the new content, never a mix.
    /// The folder must exist.
    static void WriteAllBytes(std::string_view path, std::span<const std::uint8_t> bytes);
    /// As WriteAllBytes, UTF-8 without byte-order mark.
    static void WriteAllText(std::string_view path, std::string_view contents);
    /// Writes at once, inside the call, then calls `callback` (if any) with true. A failing write throws
    /// and the callback is not called.
    static void WriteAllBytesAsync(std::string_view path, std::span<const std::uint8_t> bytes,
                                   const std::function<void(bool)>& callback);

    /// MD5 of the file's bytes as 32 lower-case hexadecimal digits, read in a stream.
    static std::string FileHash(std::string_view filePath);
};

}  // namespace Vorlin
