// A loopback TCP server that answers every connection with fixed bytes, whatever was asked: a port where
// something other than the expected protocol listens.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace vtest {

/// Listens on 127.0.0.1 at an ephemeral port from Start() to destruction. Each connection gets `reply`
/// once something has arrived (or at once), then is closed.
class RawTcpPeer {
public:
    explicit RawTcpPeer(std::string reply);
    ~RawTcpPeer();
    RawTcpPeer(const RawTcpPeer&) = delete;
    RawTcpPeer& operator=(const RawTcpPeer&) = delete;

    /// False when no port could be bound.
    bool Start();
    int Port() const { return m_port; }
    /// "http://127.0.0.1:<port>" followed by `path`, for clients that expect HTTP there.
    std::string BaseUrl(const std::string& path = "") const;

private:
    void Serve();

    std::string m_reply;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

/// A free loopback port with nothing listening on it (bound once, then released), so connects are refused.
int ClosedPort();

}  // namespace vtest
