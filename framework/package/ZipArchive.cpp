/*
 * Reads and builds zip archives in memory through libzip. Open takes over the package bytes, and
 * Find and Read both go through Locate to turn a name into an index and a kind. On the writing
 * side AddFile and AddFolder only queue entries; Finish closes the archive, which does the
 * compressing, and then reads the result back out of the source the writer kept. Both halves lend
 * their buffers to libzip instead of copying them, so the order in which buffers and handles are
 * released matters throughout.
 */
#include "framework/package/ZipArchive.h"

#include <zip.h>

#include <sys/stat.h>
#include <cstdio>
#include <set>

namespace Vorlin::Package {

namespace {

// DOS time stamps start in 1980; any fixed value keeps rebuilt packages byte-identical.
constexpr time_t kFixedTime = 946728000;  // 2000-01-01T12:00:00Z

// The text belongs to the error object, so it is copied into a string here; that lets callers call
// zip_error_fini before they throw.
std::string ErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown zip error";
}

// A trailing slash settles it; otherwise the attributes decide, read according to the system that
// wrote the entry. Unix keeps the file mode in the upper 16 bits: 0x41ED0000 shifts down to octal
// 040755, whose type bits are S_IFDIR. Unreadable attributes or another system count as a file.
bool IsFolderEntry(zip_t* za, zip_uint64_t index) {
    const char* name = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (name) {
        const std::string_view n(name);
        if (!n.empty() && n.back() == '/') return true;
    }
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
    if (opsys == ZIP_OPSYS_UNIX) return ((attributes >> 16) & S_IFMT) == S_IFDIR;
    if (opsys == ZIP_OPSYS_DOS) return (attributes & 0x10) != 0;
    return false;
}

}  // namespace

// The handle reads straight from bytes, so they must outlive it. They do: the destructor body
// discards the handle before the members are destroyed.
struct ZipArchive::Impl {
    std::vector<std::uint8_t> bytes;
    zip_t* za = nullptr;
    ~Impl() {
        if (za) zip_discard(za);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl, std::string name)
    : m_impl(std::move(impl)), m_name(std::move(name)) {}

ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::Open(std::vector<std::uint8_t> bytes, std::string name) {
    // libzip takes an empty source for a new, empty archive; as a package it is simply broken.
    if (bytes.empty()) throw PackageError("package " + name + " is not a zip archive: it is empty");
    auto impl = std::make_unique<Impl>();
    // Moved to its final place before libzip is given the address; the 0 in the next call means
    // libzip neither copies nor frees the buffer.
    impl->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &error);
    if (!source) {
        std::string text = ErrorText(&error);
        zip_error_fini(&error);
        throw PackageError("package " + name + " cannot be read: " + text);
    }
    impl->za = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!impl->za) {
        // Only a successful open passes the source to the archive, so after a failure it still has
        // to be freed here.
        zip_source_free(source);
        std::string text = ErrorText(&error);
        zip_error_fini(&error);
        throw PackageError("package " + name + " is not a zip archive: " + text);
    }
    zip_error_fini(&error);
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl), std::move(name)));
}

// Tries the name as given, then once more with a slash added, so "ui" finds a folder stored as
// "ui/". The kind is set on every path, and -1 is returned only together with Missing.
std::int64_t ZipArchive::Locate(std::string_view entryName, EntryKind* kind) const {
    std::string name(entryName);
    zip_int64_t index = zip_name_locate(m_impl->za, name.c_str(), ZIP_FL_ENC_RAW);
    if (index >= 0) {
        *kind =
            IsFolderEntry(m_impl->za, static_cast<zip_uint64_t>(index)) ? EntryKind::Folder : EntryKind::File;
        return index;
    }
    if (name.empty() || name.back() != '/') {
        name.push_back('/');
        index = zip_name_locate(m_impl->za, name.c_str(), ZIP_FL_ENC_RAW);
        if (index >= 0) {
            *kind = EntryKind::Folder;
            return index;
        }
    }
    *kind = EntryKind::Missing;
    return -1;
}

ZipArchive::EntryKind ZipArchive::Find(std::string_view entryName) const {
    EntryKind kind;
    Locate(entryName, &kind);
    return kind;
}

std::vector<std::uint8_t> ZipArchive::Read(std::string_view entryName) const {
    EntryKind kind;
    // For a missing entry the -1 becomes a huge unsigned index, which is harmless because the kind
    // is tested before the index is used.
    const auto index = static_cast<zip_uint64_t>(Locate(entryName, &kind));
    if (kind != EntryKind::File) return {};
    const std::string where = "entry " + std::string(entryName) + " of package " + m_name;

    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_impl->za, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw PackageError(where + " has no size: " + zip_strerror(m_impl->za));
    if (st.size > kMaxEntrySize)
        throw PackageError(where + " declares " + std::to_string(st.size) +
                           " bytes, more than the limit of " + std::to_string(kMaxEntrySize));

    zip_file_t* file = zip_fopen_index(m_impl->za, index, 0);
    if (!file) throw PackageError(where + " cannot be opened: " + zip_strerror(m_impl->za));
    // Closes the entry on every way out, including the throws below.
    struct Closer {
        zip_file_t* f;
        ~Closer() { zip_fclose(f); }
    } closer{file};

    std::vector<std::uint8_t> out(static_cast<std::size_t>(st.size));
    std::size_t got = 0;
    // One zip_fread may deliver less than was asked for, so the loop goes on until the declared
    // size is reached. An entry of size 0 skips the loop but still goes through the probe after
    // it.
    while (got < out.size()) {
        const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
        if (n < 0) throw PackageError(where + " fails to decompress: " + zip_file_strerror(file));
        if (n == 0)
            throw PackageError(where + " is truncated: " + std::to_string(got) + " of " +
                               std::to_string(out.size()) + " bytes");
        got += static_cast<std::size_t>(n);
    }
    // Reading on to the end is what makes libzip compare the CRC, and shows data past the declared size.
    std::uint8_t probe;
    const zip_int64_t extra = zip_fread(file, &probe, 1);
    if (extra < 0) throw PackageError(where + " fails its check: " + zip_file_strerror(file));
    if (extra > 0)
        throw PackageError(where + " holds more than its declared " + std::to_string(out.size()) + " bytes");
    return out;
}

std::size_t ZipArchive::EntryCount() const {
    const zip_int64_t n = zip_get_num_entries(m_impl->za, 0);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::string ZipArchive::EntryName(std::size_t index) const {
    // An index libzip does not know gives a null name, returned as an empty string.
    const char* name = zip_get_name(m_impl->za, index, ZIP_FL_ENC_RAW);
    return name ? name : "";
}

// Two references to the source are in play: the archive's, which zip_discard or a successful
// zip_close gives up, and the writer's own, which is freed last.
struct ZipWriter::Impl {
    zip_source_t* source = nullptr;
    zip_t* za = nullptr;
    // libzip reads the added data only when the archive is closed.
    std::vector<std::vector<std::uint8_t>> kept;
    std::set<std::string> names;
    ~Impl() {
        if (za) zip_discard(za);
        if (source) zip_source_free(source);
    }
};

ZipWriter::ZipWriter() : m_impl(std::make_unique<Impl>()) {
    zip_error_t error;
    zip_error_init(&error);
    m_impl->source = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (m_impl->source) {
        // Without this extra reference zip_close would release the source, and Finish would have
        // nothing left to read the archive from.
        zip_source_keep(m_impl->source);
        m_impl->za = zip_open_from_source(m_impl->source, ZIP_TRUNCATE, &error);
    }
    if (!m_impl->za) {
        std::string text = ErrorText(&error);
        zip_error_fini(&error);
        throw PackageError("cannot start a zip archive: " + text);
    }
    zip_error_fini(&error);
}

ZipWriter::~ZipWriter() = default;

void ZipWriter::AddFile(const std::string& entryName, std::vector<std::uint8_t> bytes) {
    if (!m_impl->za) throw PackageError("zip archive already finished");
    if (!m_impl->names.insert(entryName).second) throw PackageError("duplicate zip entry " + entryName);
    // The outer vector may reallocate as entries are added, but that moves the inner vectors and
    // leaves their heap buffers where they are, so the pointers given to libzip stay good.
    auto& kept = m_impl->kept.emplace_back(std::move(bytes));
    zip_source_t* data = zip_source_buffer(m_impl->za, kept.data(), kept.size(), 0);
    if (!data) throw PackageError("cannot add " + entryName + ": " + zip_strerror(m_impl->za));
    const zip_int64_t index = zip_file_add(m_impl->za, entryName.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive takes over the data source only when the add succeeds.
        zip_source_free(data);
        throw PackageError("cannot add " + entryName + ": " + zip_strerror(m_impl->za));
    }
    zip_set_file_compression(m_impl->za, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(m_impl->za, static_cast<zip_uint64_t>(index), kFixedTime, 0);
}

void ZipWriter::AddFolder(const std::string& entryName) {
    if (!m_impl->za) throw PackageError("zip archive already finished");
    // Recorded with the slash, the form in which the entry is stored, so a folder "a" and a file
    // "a/" count as the same name.
    if (!m_impl->names.insert(entryName + "/").second)
        throw PackageError("duplicate zip entry " + entryName + "/");
    const zip_int64_t index = zip_dir_add(m_impl->za, entryName.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0) throw PackageError("cannot add folder " + entryName + ": " + zip_strerror(m_impl->za));
    zip_file_set_mtime(m_impl->za, static_cast<zip_uint64_t>(index), kFixedTime, 0);
}

std::vector<std::uint8_t> ZipWriter::Finish() {
    if (!m_impl->za) throw PackageError("zip archive already finished");
    if (zip_close(m_impl->za) != 0) {
        std::string text = zip_strerror(m_impl->za);
        throw PackageError("cannot finish the zip archive: " + text);
    }
    // A successful close has already freed the handle. Clearing it keeps the destructor from
    // discarding it again and makes later calls throw; after a failed close it stays set and the
    // destructor discards it.
    m_impl->za = nullptr;

    zip_source_t* source = m_impl->source;
    std::vector<std::uint8_t> out;
    if (zip_source_open(source) != 0) throw PackageError("cannot read the finished zip archive");
    struct Closer {
        zip_source_t* s;
        ~Closer() { zip_source_close(s); }
    } closer{source};
    // The size comes from seeking to the end and asking for the position; the second seek goes
    // back to the start for reading.
    if (zip_source_seek(source, 0, SEEK_END) != 0) throw PackageError("cannot size the finished zip archive");
    const zip_int64_t size = zip_source_tell(source);
    if (size < 0 || zip_source_seek(source, 0, SEEK_SET) != 0)
        throw PackageError("cannot size the finished zip archive");
    out.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (got < out.size()) {
        const zip_int64_t n = zip_source_read(source, out.data() + got, out.size() - got);
        // Zero is an error too, since the loop runs only while bytes are still owed.
        if (n <= 0) throw PackageError("cannot read the finished zip archive");
        got += static_cast<std::size_t>(n);
    }
    m_impl->kept.clear();
    return out;
}

}  // namespace Vorlin::Package
