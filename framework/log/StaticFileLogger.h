// The append-only session log file.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "framework/log/Logger.h"

namespace Vorlin {

/// Appends one line per message to a UTF-8 file (no byte-order mark), flushed after every line, so a
/// crash loses nothing already logged. The first failed write (no file open, closed, disk full, file gone)
/// closes the file, writes one console warning naming it, and stops the sink for good: it never writes
/// again, even after a new Open.
class StaticFileLogger : public Logger {
public:
    StaticFileLogger() = default;
    ~StaticFileLogger() override;
    StaticFileLogger(const StaticFileLogger&) = delete;
    StaticFileLogger& operator=(const StaticFileLogger&) = delete;

    /// Opens (or reopens) the sink on `logFile` for appending, creating the file and any missing folders.
    /// A file already open is closed first. Throws std::filesystem::filesystem_error when the folder cannot
    /// be made or the file cannot be opened; the sink is then left without a file.
    void Open(const std::string& logFile);
    /// Writes `message` as one line; the level filter is Log's, so `level` is ignored here.
    void WriteLog(LogLevel level, std::string_view message) override;
    void WriteLog(std::string_view message);
    /// Closes the file; later writes stop the sink. Same as Dispose.
    void Close();
    void Dispose();

    /// The path given to the last successful Open.
    std::string LogFile() const;

private:
    void Stop(const std::string& reason);

    mutable std::mutex m_mutex;
    int streamWriter = -1;  // the open file descriptor, or -1
    bool stopWrite = false;
    bool disposed = false;
    std::string m_logFile;
};

}  // namespace Vorlin
