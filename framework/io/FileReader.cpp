#include "framework/io/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Vorlin {

namespace {

[[noreturn]] void Throw(const char* what, std::string_view path, int err) {
    throw std::filesystem::filesystem_error(what, std::filesystem::path(path),
                                            std::error_code(err, std::generic_category()));
}

// Reading leaves the access time alone where the kernel lets this process say so (files it owns); small
// files are hashed often (package checks at every start), and each would otherwise dirty its inode.
int OpenForReading(const char* path) {
    int fd;
    do
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOATIME);
    while (fd < 0 && errno == EINTR);
    if (fd >= 0 || errno != EPERM) return fd;
    do
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

FileReader::FileReader(std::string_view path) : m_path(path) {
    // The terminated copy lives on the stack; a path the kernel would refuse as too long is refused here,
    // and one with a NUL inside is refused rather than opened as the shorter path before the NUL.
    char terminated[PATH_MAX];
    if (m_path.empty() || std::memchr(m_path.data(), '\0', m_path.size())) Throw("open", m_path, EINVAL);
    if (m_path.size() >= sizeof terminated) Throw("open", m_path, ENAMETOOLONG);
    std::memcpy(terminated, m_path.data(), m_path.size());
    terminated[m_path.size()] = '\0';
    m_fd = OpenForReading(terminated);
    if (m_fd < 0) Throw("open", m_path, errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        Throw("open", m_path, EISDIR);
    }
    m_regular = S_ISREG(st.st_mode);
    m_openSize = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

FileReader::~FileReader() {
    if (m_fd >= 0) ::close(m_fd);
}

std::size_t FileReader::Read(std::uint8_t* out, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(m_fd, out, size);
        if (n >= 0) {
            // A short read of a regular file that has reached the size seen at open is its end (a file that
            // grew since fills the buffer and goes on being read; one that shrank ends with a read of 0).
            // Files that report no size (/proc) may read short anywhere: only a read of 0 ends them.
            m_consumed += static_cast<std::uint64_t>(n);
            m_atEnd = n == 0 || (m_regular && m_openSize > 0 && static_cast<std::size_t>(n) < size &&
                                 m_consumed >= m_openSize);
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) Throw("read", m_path, errno);
    }
}

std::vector<std::uint8_t> FileReader::ReadToEnd() {
    // The size is a hint only: files that grow or shrink while read (or report 0, like /proc) still work.
    // One byte past it lets the first read already see the end of the file.
    std::size_t capacity = 65536;
    if (m_openSize > 0) capacity = static_cast<std::size_t>(m_openSize) + 1;
    std::vector<std::uint8_t> bytes(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const std::size_t n = Read(bytes.data() + used, bytes.size() - used);
        used += n;
        if (m_atEnd) break;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace Vorlin
