/*
 * Does plain file work on std::filesystem, reading through FileReader and writing through the
 * engine's atomic replacement. An empty path is turned away before the disk is touched, and
 * failures surface as filesystem_error, except that the two existence tests answer false. Both
 * delete calls look at a link itself, not at what it points to. The write calls share one
 * replacement routine, and the text read builds on the byte read. Nothing is kept between calls.
 */
#include "framework/io/VFS.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/AtomicFile.h"
#include "framework/io/FileReader.h"
#include "framework/io/Hash.h"

namespace fs = std::filesystem;

namespace Vorlin {

namespace {

[[noreturn]] void Throw(const char* what, std::string_view path, std::errc code) {
    throw fs::filesystem_error(what, fs::path(path), std::make_error_code(code));
}

fs::path CheckedPath(const char* what, std::string_view path) {
    if (path.empty()) Throw(what, path, std::errc::invalid_argument);
    return fs::path(path);
}

// The engine's atomic replacement, through a temp name of its own per write: the package downloads keep
// their partial files as "<name>.tmp" beside the targets. Unlike the engine's callers, the folder must exist.
void ReplaceFile(const char* what, std::string_view path, std::span<const std::uint8_t> bytes) {
    const fs::path target = CheckedPath(what, path);
    std::error_code code;
    const engine::AtomicFile::WriteOptions options{
        .createFolder = false, .uniqueTempName = true, .permissions = {}};
    if (!engine::AtomicFile::Write(
            target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), options,
            &code))
        throw fs::filesystem_error(what, target, code);
}

}  // namespace

std::string VFS::GetDirectoryName(std::string_view path) {
    const fs::path p = CheckedPath("GetDirectoryName", path);
    // The parent path of "/" is "/" itself, so without this test a caller walking upwards would
    // never reach an empty result.
    if (p == p.root_path()) return {};
    // "a/b/" names the folder a/b itself, as a trailing separator does on every platform.
    return p.parent_path().string();
}

bool VFS::ExistsDirectory(std::string_view path) {
    std::error_code ec;
    // The error-code overload turns a failure such as a missing permission into false rather than
    // a throw.
    return !path.empty() && fs::is_directory(fs::path(path), ec);
}

void VFS::CreateDirectory(std::string_view path) {
    const fs::path p = CheckedPath("CreateDirectory", path);
    std::error_code ec;
    if (fs::is_directory(p, ec)) return;
    fs::create_directories(p);  // throws, also when a file stands in the way
}

void VFS::DeleteDirectory(std::string_view path, bool recursive) {
    const fs::path p = CheckedPath("DeleteDirectory", path);
    // The link's own status is taken, so a link to a folder is refused as not a directory and its
    // target keeps its contents.
    const auto status = fs::symlink_status(p);
    if (!fs::exists(status)) Throw("DeleteDirectory", path, std::errc::no_such_file_or_directory);
    if (!fs::is_directory(status)) Throw("DeleteDirectory", path, std::errc::not_a_directory);
    if (recursive)
        fs::remove_all(p);
    else
        fs::remove(p);  // throws for a folder that is not empty
}

bool VFS::ExistsFile(std::string_view path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(fs::path(path), ec);
}

void VFS::DeleteFile(std::string_view path) {
    const fs::path p = CheckedPath("DeleteFile", path);
    // Not following links means that a link, even one to a folder, is removed like a file while
    // its target stays.
    const auto status = fs::symlink_status(p);
    if (fs::is_directory(status)) Throw("DeleteFile", path, std::errc::is_a_directory);
    // With "a/b.txt" missing but folder "a" present, the call returns quietly; without "a" it
    // throws. A bare "b.txt" has no folder part to test.
    if (!fs::exists(status)) {
        const fs::path folder = p.parent_path();
        std::error_code ec;
        if (!folder.empty() && !fs::is_directory(folder, ec))
            Throw("DeleteFile", path, std::errc::no_such_file_or_directory);
        return;
    }
    fs::remove(p);
}

void VFS::Copy(std::string_view sourceFileName, std::string_view destFileName, bool overwrite) {
    const fs::path from = CheckedPath("Copy", sourceFileName);
    const fs::path to = CheckedPath("Copy", destFileName);
    fs::copy_file(from, to, overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none);
}

void VFS::Move(std::string_view sourceFileName, std::string_view destFileName) {
    const fs::path from = CheckedPath("Move", sourceFileName);
    const fs::path to = CheckedPath("Move", destFileName);
    if (!fs::is_regular_file(from)) Throw("Move", sourceFileName, std::errc::no_such_file_or_directory);
    std::error_code ec;
    // On POSIX, rename silently replaces an existing file, so the destination is tested first.
    // Taking the link's own status makes a dangling link count as existing too.
    if (fs::exists(fs::symlink_status(to, ec))) Throw("Move", destFileName, std::errc::file_exists);
    fs::rename(from, to);
}

std::vector<std::uint8_t> VFS::ReadAllBytes(std::string_view path) {
    // FileReader borrows its path, so the string needs a name that outlives the reader; a
    // temporary would leave it with a dangling view.
    const std::string checked = CheckedPath("ReadAllBytes", path).string();
    FileReader reader(checked);
    return reader.ReadToEnd();
}

std::string VFS::ReadAllText(std::string_view path) {
    const auto bytes = ReadAllBytes(path);
    std::size_t start = 0;
    // The size is tested first so that shorter files are not indexed past their end. A file
    // holding just the mark gives an empty string.
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) start = 3;
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
}

void VFS::WriteAllBytes(std::string_view path, std::span<const std::uint8_t> bytes) {
    ReplaceFile("WriteAllBytes", path, bytes);
}

void VFS::WriteAllText(std::string_view path, std::string_view contents) {
    ReplaceFile("WriteAllText", path,
                std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()));
}

void VFS::WriteAllBytesAsync(std::string_view path, std::span<const std::uint8_t> bytes,
                             const std::function<void(bool)>& callback) {
    ReplaceFile("WriteAllBytesAsync", path, bytes);
    if (callback) callback(true);
}

// An empty path is refused inside FileReader, so that error names "open" rather than this call.
std::string VFS::FileHash(std::string_view filePath) {
    return Hash::FileMD5(filePath);
}

}  // namespace Vorlin
