#include "framework/io/FileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace Vorlin {

namespace {

[[noreturn]] void Throw(const char* what, const std::string& path, int err) {
    throw std::filesystem::filesystem_error(what, std::filesystem::path(path),
                                            std::error_code(err, std::generic_category()));
}

}  // namespace

FileReader::FileReader(std::string path) : m_path(std::move(path)) {
    if (m_path.empty()) Throw("open", m_path, EINVAL);
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) Throw("open", m_path, errno);
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        Throw("open", m_path, EISDIR);
    }
}

FileReader::~FileReader() {
    if (m_fd >= 0) ::close(m_fd);
}

std::size_t FileReader::Read(std::uint8_t* out, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(m_fd, out, size);
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) Throw("read", m_path, errno);
    }
}

std::vector<std::uint8_t> FileReader::ReadToEnd() {
    struct stat st {};
    // The size is a hint only: files that grow or shrink while read (or report 0, like /proc) still work.
    // One byte past it lets the first read already see the end of the file.
    std::size_t capacity = 65536;
    if (::fstat(m_fd, &st) == 0 && st.st_size > 0) capacity = static_cast<std::size_t>(st.st_size) + 1;
    std::vector<std::uint8_t> bytes(capacity);
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
        const std::size_t n = Read(bytes.data() + used, bytes.size() - used);
        if (n == 0) break;
        used += n;
    }
    bytes.resize(used);
    return bytes;
}

}  // namespace Vorlin
