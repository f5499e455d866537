// Internal: a read-only file descriptor that throws filesystem_error with the path, and closes itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Vorlin {

class FileReader {
public:
    explicit FileReader(std::string path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    /// Up to `size` bytes into `out`; 0 at the end of the file.
    std::size_t Read(std::uint8_t* out, std::size_t size);
    std::vector<std::uint8_t> ReadToEnd();

private:
    std::string m_path;
    int m_fd = -1;
};

}  // namespace Vorlin
