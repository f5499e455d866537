#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace vtest {

/// A fresh folder under the system temp folder, removed with everything in it on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string Str() const { return m_path.string(); }
    /// Writes `bytes` to the file at `relative` below the folder, creating its folders; returns its path.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

/// The repository root (VORLIN_SOURCE_DIR, set by CTest), or the current folder.
std::filesystem::path SourceDir();
/// The build folder (VORLIN_BINARY_DIR, set by CTest), or the current folder.
std::filesystem::path BinaryDir();

}  // namespace vtest
