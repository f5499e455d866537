// The read-only file system of the scripts and data: logical files served from the scrambled packages.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/package/PackageManifest.h"
#include "framework/package/TextDecoder.h"

namespace Vorlin::Package {

class ZipArchive;

/// Static; main thread only. Each package is opened once (read, checked against the manifest in force,
/// descrambled, opened as a zip archive) and kept in memory until a reset; later reads of its files
/// decompress from memory and never touch the disk.
///
/// Answers: none for a logical file whose package file is missing ("PackageLoader find <name> failed",
/// tried again at the next read), whose package the manifest refuses ("PackageLoader verify <name>
/// failed", tried again at the next read), or that its package lacks or holds as a folder. A package that
/// is no zip archive after descrambling, or an entry that does not read back whole, throws PackageError;
/// nothing is cached then.
class PackageLoader {
public:
    /// Largest package file opened, in bytes (1 GiB); a larger one throws PackageError before it is read.
    static constexpr std::uint64_t kMaxPackageFileSize = 1ull << 30;

    /// The manifest in force, or null (always null with package mode off). In package mode a package is
    /// opened only when this manifest lists it with the MD5 of the file as stored.
    static inline std::shared_ptr<Vorlin::Package::PackageManifest> PackageManifest;

    /// The whole content of a logical file such as "Data/Config.bin".
    static std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view path);
    /// The file as UTF-8 text (a leading UTF-8 byte-order mark dropped); none when absent, never "".
    static std::optional<std::string> ReadAllText(std::string_view path);
    /// The file decoded from `encoding` into UTF-8.
    static std::optional<std::string> ReadAllText(std::string_view path, TextEncoding encoding);
    /// The file as text (UTF-8 unless a byte-order mark names another encoding), split at LF, CR LF and
    /// lone CR, without the breaks; a break at the very end starts no further line.
    static std::optional<std::vector<std::string>> ReadAllLines(std::string_view path);
    /// True when the file's package opens and holds the file as a file, not a folder.
    static bool HasFile(std::string_view path);
    /// The package file name that holds `path`, whether or not the file exists.
    static std::string ResolvePackage(std::string_view path);

    /// Closes every open package (restart).
    static void Reset();
    /// Closes one open package by its package file name (after the update replaced it).
    static void Reset(std::string_view name);

    /// Internal: the open package of one package digit, opening it when needed; null when it is missing or
    /// refused.
    static ZipArchive* FindZipFile(char digit);
    /// The folder of the package files, fixed on first use: the persistent data folder + "/Packages" in
    /// package mode, else the read-only data folder + "/Packages".
    static const std::string& PackageRoot();

    /// Tests only: close everything, drop the manifest and forget the root.
    static void ResetForTests();
};

}  // namespace Vorlin::Package
