// A loopback WebSocket server for tests, echoing by default; subclasses script what it does.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vtest {

/// Listens on 127.0.0.1 at an ephemeral port from Start() to Stop(), on its own network thread. Every
/// accepted connection is a Session. The hooks run on that thread, one at a time; a subclass guards state
/// it shares with the test. Subclasses call Stop() first in their destructors, so that no hook runs into a
/// half-destroyed object.
class WebSocketPeer {
public:
    class Session {
    public:
        virtual ~Session() = default;
        std::uint64_t Id() const { return m_id; }
        /// The request target of the opening handshake, e.g. "/game?sid=1".
        const std::string& Target() const { return m_target; }
        /// Queues one message (binary unless told otherwise). Callable from any thread.
        virtual void Send(std::vector<std::uint8_t> bytes, bool binary = true) = 0;
        /// Starts the close handshake after the queued messages.
        virtual void Close(std::uint16_t code, std::string reason) = 0;
        /// Drops the TCP connection at once, without a close frame.
        virtual void Drop() = 0;
        virtual bool IsOpen() const = 0;

    protected:
        std::uint64_t m_id = 0;
        std::string m_target;
    };
    using SessionPtr = std::shared_ptr<Session>;

    WebSocketPeer();
    virtual ~WebSocketPeer();
    WebSocketPeer(const WebSocketPeer&) = delete;
    WebSocketPeer& operator=(const WebSocketPeer&) = delete;

    /// False when it could not listen.
    bool Start();
    /// Closes the listener and drops every connection, then joins the thread. Idempotent.
    void Stop();

    int Port() const { return m_port; }
    /// "ws://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "/") const;

    /// Answer opening handshakes with 403 instead of accepting them.
    void SetRefuseHandshakes(bool refuse) { m_refuse = refuse; }
    /// Accept TCP connections but never answer the opening handshake.
    void SetStallHandshakes(bool stall) { m_stall = stall; }

    /// Sessions whose handshake completed and which are still open, oldest first.
    std::vector<SessionPtr> OpenSessions() const;
    int Accepted() const { return m_accepted; }

protected:
    /// A connection finished its opening handshake.
    virtual void OnOpen(const SessionPtr& session) { (void)session; }
    /// A whole message arrived. Default: send it back the same way.
    virtual void OnMessage(const SessionPtr& session, std::vector<std::uint8_t> data, bool binary);
    /// The connection ended; code 1006 when it was not a close handshake.
    virtual void OnClose(const SessionPtr& session, std::uint16_t code, const std::string& reason) {
        (void)session, (void)code, (void)reason;
    }

public:
    struct Impl;  // the server's internals (its .cpp)

private:
    friend struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_port = 0;
    std::atomic<bool> m_refuse{false};
    std::atomic<bool> m_stall{false};
    std::atomic<int> m_accepted{0};
};

}  // namespace vtest
