// Internal: a package download written to its ".tmp" file while the bytes arrive.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vorlin::Package {

/// Main thread only; the file work runs on a thread of the writer's own. Each piece of the body is written,
/// hashed and sent on towards the disk (its write-back started) while the transfer goes on, so that when the
/// last piece is in only the flush is left, and that runs beside the other transfers instead of after all of
/// them. The digest is of the bytes written. Without a thread to be had the work is done in the caller.
class DownloadWriter {
public:
    /// Creates the folder of `path` when needed; throws std::filesystem::filesystem_error, also while
    /// another writer holds the same path.
    explicit DownloadWriter(std::string path);
    /// Waits for a write or flush in progress (so no thread touches the file afterwards), never for the rest,
    /// nor for the end of a finished writer's thread.
    ~DownloadWriter();
    DownloadWriter(const DownloadWriter&) = delete;
    DownloadWriter& operator=(const DownloadWriter&) = delete;

    const std::string& Path() const { return m_path; }
    /// Starts the file anew (empty), for each attempt at the download.
    void Begin();
    /// Takes a piece of the body (copied).
    void Append(const std::uint8_t* data, std::size_t size);
    /// The body is complete: the file is flushed to the disk and closed, the digest worked out. The last
    /// call but Done and Result.
    void Finish();
    /// True once the work Finish asked for is done, or failed.
    bool Done() const;
    /// Once Done(): the MD5 of the bytes written, lower-case hex. Throws the write's
    /// std::filesystem::filesystem_error when the file could not be written, flushed or closed.
    std::string Result() const;

    /// Writes all of `data` to `fd` (short writes and interruptions resumed); throws
    /// std::filesystem::filesystem_error naming `path`.
    static void WriteAll(int fd, const void* data, std::size_t size, const std::string& path);
    /// Starts `run(arg)` on a thread with a stack of `stackBytes` (the system's default of 8 MiB would be
    /// unmapped at the thread's end by whoever reaps it), joinable through `*handle`, or detached when
    /// `handle` is null. False when no thread could be had.
    static bool StartThread(void* (*run)(void*), void* arg, std::size_t stackBytes, pthread_t* handle);

private:
    struct State;
    void Post(int kind, std::vector<std::uint8_t> bytes = {});

    std::string m_path;
    std::unique_ptr<State> m_state;
    std::vector<std::uint8_t> m_pending;  // pieces gathered into one write
};

}  // namespace Vorlin::Package
