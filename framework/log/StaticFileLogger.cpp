/*
 * Appends log lines to a file through a raw descriptor, with one mutex held across each open,
 * write and close call. Open has to succeed before the first line arrives, because a write without
 * a file goes to Stop, which sets stopWrite for good. Lines go to the system by write with no
 * buffer in the process, so there is nothing to flush.
 */
#include "framework/log/StaticFileLogger.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Debug.h"

namespace Vorlin {

StaticFileLogger::~StaticFileLogger() {
    if (streamWriter >= 0) ::close(streamWriter);
}

void StaticFileLogger::Open(const std::string& logFile) {
    std::lock_guard lock(m_mutex);
    if (streamWriter >= 0) {
        ::close(streamWriter);
        // Cleared before the steps below that can throw, so a failed reopen does not leave the
        // number of a closed descriptor behind.
        streamWriter = -1;
    }
    const std::filesystem::path path(logFile);
    // A bare name such as "game.log" has no parent, and creating a folder with an empty path would
    // fail.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    const int fd = ::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::filesystem::filesystem_error("StaticFileLogger open", path,
                                                std::error_code(errno, std::generic_category()));
    streamWriter = fd;
    // Stored last, so after a failed reopen the path still names the file opened before.
    m_logFile = logFile;
}

void StaticFileLogger::WriteLog(LogLevel, std::string_view message) {
    WriteLog(message);
}

void StaticFileLogger::WriteLog(std::string_view message) {
    std::lock_guard lock(m_mutex);
    if (stopWrite) return;
    if (streamWriter < 0) {
        Stop(m_logFile.empty() ? "no log file is open" : "the log file is closed");
        return;
    }
    // One write call per line: with O_APPEND the line lands whole at the end even if another process
    // appends to the same file.
    std::string line;
    line.reserve(message.size() + 1);
    line.append(message);
    line += '\n';
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t n = ::write(streamWriter, data, left);
        if (n < 0) {
            // A signal interrupted the call before any byte was written, so the same bytes are
            // tried again.
            if (errno == EINTR) continue;
            Stop(std::strerror(errno));
            return;
        }
        // A write may take only part of the line: if 60 of 100 bytes went out, the next pass sends
        // the remaining 40.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// The caller must already hold m_mutex, as WriteLog does; the mutex is not recursive, so locking
// it again here would deadlock.
void StaticFileLogger::Stop(const std::string& reason) {
    stopWrite = true;
    if (streamWriter >= 0) {
        ::close(streamWriter);
        streamWriter = -1;
    }
    // Straight to the engine console: going through Log would come back into this sink.
    engine::Debug::LogWarning("StaticFileLogger: writing to \"" + m_logFile + "\" failed (" + reason +
                              "); no more lines go to this log file");
}

void StaticFileLogger::Close() {
    Dispose();
}

void StaticFileLogger::Dispose() {
    std::lock_guard lock(m_mutex);
    if (disposed) return;
    if (streamWriter >= 0) {
        ::close(streamWriter);
        streamWriter = -1;
    }
    disposed = true;
}

std::string StaticFileLogger::LogFile() const {
    // The lock keeps the copy whole while another thread may be assigning the path in Open.
    std::lock_guard lock(m_mutex);
    return m_logFile;
}

}  // namespace Vorlin
