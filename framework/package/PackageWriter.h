// Lays logical files out into scrambled packages and a manifest, exactly as PackageLoader reads them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/package/PackageManifest.h"

namespace Vorlin::Package {

/// The packer's half of the package layout. Names, entries and keys come from PackageConfig with the
/// HashSalt current when Build or Write runs, so set the salt for the target app version first.
class PackageWriter {
public:
    /// One stored (scrambled) package file.
    struct Package {
        std::string name;                  ///< 40 hex digits
        std::vector<std::uint8_t> stored;  ///< the scrambled zip archive, as written to disk
        std::size_t entryCount = 0;
    };

    /// Why a logical path cannot be packed ("" when it can): empty, absolute (a leading "/" or "\", or a
    /// drive letter), or a ".." segment.
    static std::string CheckLogicalPath(std::string_view path);

    /// Adds a logical file; throws PackageError for a refused path.
    void AddFile(std::string logicalPath, std::vector<std::uint8_t> bytes);
    /// Adds a logical folder: its entry answers "not a file" to the reader.
    void AddFolder(std::string logicalPath);
    std::size_t FileCount() const { return m_files.size(); }

    /// The packages of every package digit in use, sorted by name; entries sorted by name, so the same
    /// input gives the same bytes. Throws PackageError when two logical paths share an entry name.
    std::vector<Package> Build() const;

    /// Writes outDir/Packages/<name> for each package, then outDir/Packages.manifest and
    /// outDir/Packages.manifest.hash (the manifest file's lower-case hex MD5, nothing else). Every file is
    /// replaced atomically; package files of an earlier run that the new set lacks are deleted (only files
    /// named like packages). Returns the manifest written.
    PackageManifest Write(const std::string& outDir, const std::string& appVersion,
                          const std::string& version) const;

private:
    struct Item {
        std::vector<std::uint8_t> bytes;
        bool folder = false;
    };
    std::map<std::string, Item> m_files;  // by logical path
};

}  // namespace Vorlin::Package
