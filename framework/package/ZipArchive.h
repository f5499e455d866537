// A zip archive held whole in memory: the package reader's view of one descrambled package.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlin::Package {

/// A package that does not open or an entry that does not read back whole; the message says which and why.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Read-only zip archive over bytes it owns. Lookups and reads never touch the disk.
class ZipArchive {
public:
    /// Largest entry read, in bytes (256 MiB): a declared size above it is refused before any allocation.
    static constexpr std::uint64_t kMaxEntrySize = 256ull << 20;

    enum class EntryKind { Missing, File, Folder };

    /// Opens `bytes` as a zip archive; throws PackageError (naming `name`) when it is not one.
    static std::unique_ptr<ZipArchive> Open(std::vector<std::uint8_t> bytes, std::string name);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    /// Whether `entryName` is a file entry, a folder entry (the name with a trailing "/", or an entry marked
    /// as a folder) or absent.
    EntryKind Find(std::string_view entryName) const;
    /// The whole uncompressed content of a file entry, checked against its CRC. None for a missing or folder
    /// entry; throws PackageError when the entry is larger than kMaxEntrySize, fails to decompress, is
    /// shorter or longer than declared or fails its CRC.
    std::vector<std::uint8_t> Read(std::string_view entryName) const;

    std::size_t EntryCount() const;
    std::string EntryName(std::size_t index) const;
    const std::string& Name() const { return m_name; }

private:
    struct Impl;
    ZipArchive(std::unique_ptr<Impl> impl, std::string name);
    std::int64_t Locate(std::string_view entryName, EntryKind* kind) const;

    std::unique_ptr<Impl> m_impl;
    std::string m_name;
};

/// Builds a zip archive in memory. Entries are written in the order added, deflated, with a fixed
/// time stamp, so the same input always gives the same bytes (and the same package hash).
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    /// Adds a file entry; throws PackageError on a duplicate name or a libzip failure.
    void AddFile(const std::string& entryName, std::vector<std::uint8_t> bytes);
    /// Adds a folder entry (`entryName` without its trailing "/").
    void AddFolder(const std::string& entryName);
    /// The archive's bytes; the writer is spent afterwards.
    std::vector<std::uint8_t> Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Vorlin::Package
