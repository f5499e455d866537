#include "framework/package/DownloadWriter.h"

#include <fcntl.h>
#include <nettle/md5.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

#include "framework/io/Hash.h"

namespace Vorlin::Package {

namespace fs = std::filesystem;

namespace {

enum Kind { kBegin, kData, kFinish };

// Pieces are gathered to this size before they are written: few system calls and hand-overs per download,
// yet little left to send to the disk when the last piece is in.
constexpr std::size_t kWriteBytes = 64 * 1024;
// The write-back of the file is started every this many bytes written.
constexpr std::size_t kSendBytes = 256 * 1024;
// Written pieces kept for hashing later (see HashOne) beyond which a writer hashes before writing on.
constexpr std::size_t kMaxUnhashed = 64;

[[noreturn]] void ThrowErrno(const char* what, const std::string& path, int err) {
    throw fs::filesystem_error(what, fs::path(path), std::error_code(err, std::generic_category()));
}

// A writer's thread needs little stack. The system's default (8 MiB) would be unmapped at every thread's
// end, since more than a few such stacks overflow the C library's cache of them: milliseconds of the main
// thread's time at the end of an update of many packages.
constexpr std::size_t kWorkerStackBytes = 512 * 1024;
constexpr std::size_t kFlushStackBytes = 128 * 1024;

// The flush of a finished file on a thread of its own, so that the hashing of its last pieces runs beside
// it; without a thread it runs at once.
class Flush {
public:
    explicit Flush(int fd) : m_fd(fd) {
        auto run = [](void* self) -> void* {
            static_cast<Flush*>(self)->Run();
            return nullptr;
        };
        m_started = DownloadWriter::StartThread(run, this, kFlushStackBytes, &m_thread);
        if (!m_started) Run();
    }
    ~Flush() { Wait(); }
    Flush(const Flush&) = delete;
    Flush& operator=(const Flush&) = delete;

    /// The flush's errno, 0 when it succeeded.
    int Wait() {
        if (m_started) pthread_join(m_thread, nullptr);
        m_started = false;
        return m_error;
    }

private:
    void Run() { m_error = ::fsync(m_fd) == 0 ? 0 : errno; }

    int m_fd;
    int m_error = 0;
    bool m_started = false;
    pthread_t m_thread{};
};

// The files being written now. Download routines run on the routine runner and outlive a stopped update,
// so a second update may ask for a file that an earlier one still writes from another thread.
std::set<std::string>& Busy() {
    static std::set<std::string> busy;
    return busy;
}

// Written pieces go back here for the next pieces, of this download and the next ones. Freed as each
// download ends, they would have the C library hand the memory back to the system in one go on the main
// thread, milliseconds as an update ends. Beyond the cap they are freed on the writer's thread.
class PiecePool {
public:
    static std::vector<std::uint8_t> Take() {
        std::vector<std::uint8_t> piece;
        {
            std::lock_guard lock(Mutex());
            if (!Free().empty()) {
                piece = std::move(Free().back());
                Free().pop_back();
            }
        }
        if (piece.capacity() < kWriteBytes) piece.reserve(kWriteBytes);
        return piece;
    }
    static void Give(std::vector<std::uint8_t>&& piece) {
        piece.clear();
        std::lock_guard lock(Mutex());
        if (Free().size() < kMaxPooled) Free().push_back(std::move(piece));
    }

private:
    static constexpr std::size_t kMaxPooled = 32;
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::vector<std::uint8_t>>& Free() {
        static std::vector<std::vector<std::uint8_t>> free;
        return free;
    }
};

}  // namespace

struct DownloadWriter::State {
    struct Command {
        int kind;
        std::vector<std::uint8_t> bytes;
    };

    std::string path;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Command> queue;
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    pthread_t worker{};
    bool hasWorker = false;

    // The worker's own (or the caller's, without a worker); read by others only once `done` is set.
    std::deque<Command> taken;  // the commands being worked on, taken from `queue` in one go
    int fd = -1;
    md5_ctx md5{};
    std::uint64_t written = 0;
    std::uint64_t sent = 0;                          // bytes whose write-back was started
    std::deque<std::vector<std::uint8_t>> unhashed;  // written pieces, in order
    std::exception_ptr error;
    std::string digest;

    void Run(Command& c) {
        try {
            switch (c.kind) {
                case kBegin:
                    Close();
                    DropUnhashed();
                    error = nullptr;
                    written = sent = 0;
                    md5_init(&md5);
                    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                    if (fd < 0) ThrowErrno("cannot open", path, errno);
                    break;
                case kData:
                    if (error || fd < 0) break;
                    Write(c.bytes.data(), c.bytes.size());
                    unhashed.push_back(std::move(c.bytes));
                    break;
                case kFinish:
                    if (!error) {
                        if (fd < 0) ThrowErrno("cannot open", path, EBADF);
                        SendToDisk();
                        Flush flush(fd);
                        HashWritten();
                        if (const int err = flush.Wait()) ThrowErrno("cannot flush", path, err);
                        const int closing = fd;
                        fd = -1;
                        if (::close(closing) != 0) ThrowErrno("cannot close", path, errno);
                        std::array<std::uint8_t, MD5_DIGEST_SIZE> raw{};
                        md5_digest(&md5, raw.size(), raw.data());
                        digest = Hash::HexEncode(raw);
                    }
                    break;
            }
        } catch (...) {
            error = std::current_exception();
        }
        if (c.kind == kData && c.bytes.capacity() > 0) PiecePool::Give(std::move(c.bytes));
        if (c.kind == kFinish) {
            Close();
            DropUnhashed();
            done.store(true, std::memory_order_release);
        }
    }

    void Write(const std::uint8_t* p, std::size_t size) {
        WriteAll(fd, p, size, path);
        written += size;
        if (written - sent >= kSendBytes) SendToDisk();
    }

    // Starts the write-back of what was written since the last call, so the disk works while the rest
    // arrives and the flush at the end has only the last pieces and the metadata left. A hint: the flush
    // still makes it durable. Not at every piece: each call costs the file system an allocation of its own.
    void SendToDisk() {
        if (written == sent) return;
        ::sync_file_range(fd, static_cast<off_t>(sent), static_cast<off_t>(written - sent),
                          SYNC_FILE_RANGE_WRITE);
        sent = written;
    }

    // Hashing takes longer than writing, and the disk can work only on what was written. So a writer hashes
    // when it has nothing to write, and one that fell behind has only hashing left when the body ends, which
    // runs beside the flush.
    void HashOne() {
        std::vector<std::uint8_t>& piece = unhashed.front();
        md5_update(&md5, piece.size(), piece.data());
        PiecePool::Give(std::move(piece));
        unhashed.pop_front();
    }

    void HashWritten() {
        while (!unhashed.empty())
            HashOne();
    }

    void DropUnhashed() {
        for (auto& piece : unhashed)
            PiecePool::Give(std::move(piece));
        unhashed.clear();
    }

    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (queue.empty() && !stop && !unhashed.empty()) {
                lock.unlock();
                HashOne();
                lock.lock();
                continue;
            }
            wake.wait(lock, [this] { return stop || !queue.empty(); });
            if (stop) break;
            taken.swap(queue);
            lock.unlock();
            for (Command& c : taken) {
                if (stop) break;
                const bool finish = c.kind == kFinish;
                Run(c);
                // Finished: the thread ends without touching the state again (the owner may be gone already).
                if (finish) return;
            }
            taken.clear();
            // Pieces arriving faster than they are written: the backlog is not held unhashed as well.
            if (unhashed.size() > kMaxUnhashed) HashWritten();
            lock.lock();
        }
    }
};

bool DownloadWriter::StartThread(void* (*run)(void*), void* arg, std::size_t stackBytes, pthread_t* handle) {
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, stackBytes);
    if (!handle) pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = pthread_create(handle ? handle : &thread, &attr, run, arg) == 0;
    pthread_attr_destroy(&attr);
    return started;
}

void DownloadWriter::WriteAll(int fd, const void* data, std::size_t size, const std::string& path) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ThrowErrno("cannot write", path, n < 0 ? errno : EIO);
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

DownloadWriter::DownloadWriter(std::string path)
    : m_path(std::move(path)), m_state(std::make_unique<State>()) {
    const fs::path file(m_path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path());
    if (!Busy().insert(m_path).second) ThrowErrno("already being written", m_path, EBUSY);
    m_state->path = m_path;
    auto loop = [](void* state) -> void* {
        static_cast<State*>(state)->Loop();
        return nullptr;
    };
    // Without a thread Post runs each command here.
    m_state->hasWorker = StartThread(loop, m_state.get(), kWorkerStackBytes, &m_state->worker);
}

DownloadWriter::~DownloadWriter() {
    if (m_state->hasWorker && Done()) {
        // Finished: the thread touches nothing of the writer any more and only has its own end left, which
        // the main thread need not wait for.
        pthread_detach(m_state->worker);
    } else if (m_state->hasWorker) {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stop = true;
        }
        m_state->wake.notify_one();
        pthread_join(m_state->worker, nullptr);
    }
    m_state->Close();
    Busy().erase(m_path);
}

void DownloadWriter::Post(int kind, std::vector<std::uint8_t> bytes) {
    State::Command c{kind, std::move(bytes)};
    if (!m_state->hasWorker) {
        m_state->Run(c);
        m_state->HashWritten();
        return;
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->queue.push_back(std::move(c));
    }
    m_state->wake.notify_one();
}

void DownloadWriter::Begin() {
    m_pending.clear();
    m_state->done.store(false, std::memory_order_relaxed);
    Post(kBegin);
}

void DownloadWriter::Append(const std::uint8_t* data, std::size_t size) {
    if (m_pending.capacity() == 0) m_pending = PiecePool::Take();
    m_pending.insert(m_pending.end(), data, data + size);
    if (m_pending.size() >= kWriteBytes) {
        Post(kData, std::move(m_pending));
        m_pending = {};
    }
}

void DownloadWriter::Finish() {
    if (!m_pending.empty()) Post(kData, std::move(m_pending));
    m_pending = {};
    Post(kFinish);
}

bool DownloadWriter::Done() const {
    return m_state->done.load(std::memory_order_acquire);
}

std::string DownloadWriter::Result() const {
    if (m_state->error) std::rethrow_exception(m_state->error);
    return m_state->digest;
}

}  // namespace Vorlin::Package
