// Internal: a read-only file descriptor that throws filesystem_error with the path, and closes itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Vorlin {

class FileReader {
public:
    /// Borrows `path` (for its errors) for the reader's lifetime; opening it allocates nothing.
    explicit FileReader(std::string_view path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    /// Up to `size` bytes into `out`; 0 at the end of the file.
    std::size_t Read(std::uint8_t* out, std::size_t size);
    std::vector<std::uint8_t> ReadToEnd();
    /// True once a read of a regular file came back short with at least the size it had when opened: the end,
    /// so the read that would answer 0 can be left out.
    bool AtEnd() const { return m_atEnd; }

private:
    std::string_view m_path;
    int m_fd = -1;
    bool m_regular = false;
    bool m_atEnd = false;
    std::uint64_t m_openSize = 0;
    std::uint64_t m_consumed = 0;
};

}  // namespace Vorlin
