// A WebSocket client whose notices arrive on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

/// One WebSocket connection (ws://, or wss:// with certificate and host name checks). The network work runs
/// on the engine's network thread; every notice is queued there and raised on the main thread by Poll()
/// (PollNetwork polls every live socket once per frame), so handlers need no locks. Main thread only.
///
/// Notices of one connection, in order: OnOpen at most once; then OnMessage for each whole message received
/// (text and binary alike, as bytes); then exactly one OnClose, which ends it. OnError comes just before
/// OnClose when the connection failed rather than closed by a close handshake (it could not open, it broke,
/// a message was too large); OnClose then carries 1006 and an empty reason. After a close handshake,
/// OnClose carries the code and reason of the peer's close frame (1005 when it had none; a peer answering
/// our Close usually echoes the code without the reason).
///
/// Close() starts the close handshake after the messages already sent; OnClose follows. Destroying the object
/// detaches it: no notice is raised afterwards, and an open connection is closed in the background (close
/// code 1000, bounded by the close time-out). Handlers may call Send, Close, and may destroy the socket; an
/// exception escaping a handler is logged as an Exception line and the following notices are still raised.
class WebSocket {
public:
    enum class State { Connecting, Open, Closing, Closed };

    struct Options {
        /// Extra headers for the opening handshake.
        std::vector<std::pair<std::string, std::string>> headers;
        /// Limit for resolving, connecting, TLS and the opening handshake, in seconds.
        double openTimeoutSeconds = 10;
        /// Limit for the close handshake once Close() was called, in seconds.
        double closeTimeoutSeconds = 5;
        /// Largest message accepted; a larger one fails the connection.
        std::size_t maxMessageBytes = 16u << 20;
        /// CA bundle (PEM) trusted for wss:// instead of the system's.
        std::string caFile;
    };

    explicit WebSocket(std::string url);
    WebSocket(std::string url, Options options);
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    /// Starts opening; false when this socket was already connected once (one connection per object). A bad
    /// URL is reported like any failure to open, through OnError and OnClose in the next Poll.
    bool Connect();
    /// Queues one binary message; false (and nothing sent) unless the state is Open.
    bool Send(std::vector<std::uint8_t> bytes);
    bool Send(const void* data, std::size_t size);
    /// Closes with this code (1000 normal; 3000-4999 for applications) and reason (up to 123 bytes, longer
    /// ones are cut). While connecting, abandons the attempt (OnClose 1006). Nothing happens once closed.
    void Close(std::uint16_t code = 1000, std::string reason = "");

    /// The state as the notices raised so far tell it (Closing from the Close() call on).
    State GetState() const { return m_state; }
    const std::string& Url() const { return m_url; }

    /// Raises the notices that arrived since the last poll. Never blocks.
    void Poll();

    Event<> OnOpen;
    Event<const std::vector<std::uint8_t>&> OnMessage;
    Event<std::uint16_t, const std::string&> OnClose;
    Event<const std::string&> OnError;

    struct Channel;
    struct Session;

private:
    std::string m_url;
    Options m_options;
    State m_state = State::Closed;
    bool m_used = false;
    std::shared_ptr<Channel> m_channel;
    std::shared_ptr<Session> m_session;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::uint64_t m_pollKey = 0;
};

}  // namespace engine
