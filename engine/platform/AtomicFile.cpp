/*
 * Replaces a file by writing the new bytes to a temp file in the same folder, flushing it,
 * renaming it over the target and then flushing the folder. The order matters: a rename before the
 * flush could leave the target's name on data that never reached the disk. A real failure once the
 * temp file is open removes it and reports through Fail, while an injected test fault leaves it in
 * place. Reading is separate and fills the caller's string only once the whole file is in.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

// Process-wide and kept until set again, so a test that sets a fault must set None afterwards.
std::atomic<AtomicFile::Fault> g_fault{AtomicFile::Fault::None};

// Every failure ends here: `code` gets the system's reason, `error` the readable line with the path.
bool Fail(std::error_code* code, std::string* error, const std::string& what,
          const std::filesystem::path& path, int err) {
    if (code) *code = std::error_code(err, std::generic_category());
    if (error) *error = what + " " + path.string() + ": " + std::strerror(err);
    return false;
}

bool Interrupted(std::error_code* code, std::string* error) {
    if (code) *code = std::make_error_code(std::errc::interrupted);
    if (error) *error = "interrupted (test fault)";
    return false;
}

// write() may take fewer bytes than asked: with 10 to go and 4 taken, the loop moves on by 4 and
// asks for 6. Zero bytes succeed without a call, and on failure errno is left for the caller.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a completed rename durable; a folder that cannot be opened (or flushed) is not an error for the
// caller, because the new content is already in place for every reader.
void SyncFolder(const std::filesystem::path& folder) {
    // A bare file name has an empty parent, which means the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A fixed suffix would collide with a second writer of the same file and with anyone else's "<name>.tmp";
// the process id and a counter keep this name to one write.
std::filesystem::path UniqueTempPath(const std::filesystem::path& path) {
    static std::atomic<unsigned> counter{0};
    auto tmp = path;
    // The third call in process 1234 for "prefs.json" gives "prefs.json.~1234.2".
    tmp += ".~" + std::to_string(::getpid()) + "." + std::to_string(counter++);
    return tmp;
}

}  // namespace

std::filesystem::path AtomicFile::TempPath(const std::filesystem::path& path) {
    auto tmp = path;
    tmp += ".tmp";
    return tmp;
}

void AtomicFile::SetFaultForTests(Fault fault) {
    g_fault = fault;
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return Write(path, bytes, WriteOptions{}, nullptr, error);
}

bool AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes, const WriteOptions& options,
                       std::error_code* code, std::string* error) {
    const auto folder = path.parent_path();
    if (options.createFolder && !folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return Fail(code, error, "cannot create folder", folder, ec.value());
    }
    const auto tmp = options.uniqueTempName ? UniqueTempPath(path) : TempPath(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(code, error, "cannot open", tmp, errno);
    // The 0644 given to open is cut by the umask (077 leaves 0600) and ignored for a file that
    // already exists, so exact bits need fchmod.
    if (options.permissions && ::fchmod(fd, static_cast<mode_t>(*options.permissions)) != 0) {
        // Saved first, because close and remove may overwrite errno.
        int err = errno;
        ::close(fd);
        std::remove(tmp.c_str());
        return Fail(code, error, "cannot set permissions of", tmp, err);
    }

    const Fault fault = g_fault.load();
    if (fault == Fault::AfterPartialWrite) {
        // Integer division: of 7 bytes, 3 are written.
        WriteAll(fd, bytes.data(), bytes.size() / 2);
        ::close(fd);
        return Interrupted(code, error);
    }
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        std::remove(tmp.c_str());
        return Fail(code, error, "cannot write", tmp, err);
    }
    // close can report a delayed write error, so it must succeed before the old file is replaced.
    if (::close(fd) != 0) {
        int err = errno;
        std::remove(tmp.c_str());
        return Fail(code, error, "cannot write", tmp, err);
    }
    if (fault == Fault::BeforeRename) return Interrupted(code, error);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        std::remove(tmp.c_str());
        return Fail(code, error, "cannot replace", path, err);
    }
    SyncFolder(folder);
    return true;
}

bool AtomicFile::Read(const std::filesystem::path& path, std::string& out) {
    out.clear();
    std::error_code ec;
    // Turns away folders, which an ifstream may open without an error.
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    out = std::move(data);
    return true;
}

}  // namespace engine
