#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace {

std::atomic<AtomicFile::Fault> g_fault{AtomicFile::Fault::None};

bool Fail(std::string* error, const std::string& what, const std::filesystem::path& path, int err) {
    if (error) *error = what + " " + path.string() + ": " + std::strerror(err);
    return false;
}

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
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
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
    const auto folder = path.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) return Fail(error, "cannot create folder", folder, ec.value());
    }
    const auto tmp = TempPath(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot open", tmp, errno);

    const Fault fault = g_fault.load();
    if (fault == Fault::AfterPartialWrite) {
        WriteAll(fd, bytes.data(), bytes.size() / 2);
        ::close(fd);
        if (error) *error = "interrupted (test fault)";
        return false;
    }
    if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        std::remove(tmp.c_str());
        return Fail(error, "cannot write", tmp, err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        std::remove(tmp.c_str());
        return Fail(error, "cannot write", tmp, err);
    }
    if (fault == Fault::BeforeRename) {
        if (error) *error = "interrupted (test fault)";
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        std::remove(tmp.c_str());
        return Fail(error, "cannot replace", path, err);
    }
    SyncFolder(folder);
    return true;
}

bool AtomicFile::Read(const std::filesystem::path& path, std::string& out) {
    out.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    out = std::move(data);
    return true;
}

}  // namespace engine
