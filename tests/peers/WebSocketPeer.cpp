/*
 * Runs a WebSocket server on one network thread, with Boost.Beast doing the protocol. An accepted
 * socket becomes a PeerSession, which reads the HTTP request, then refuses, stalls or accepts it,
 * and from there loops reading messages into the owner's hooks. Calls from other threads are
 * posted to the network thread, so a session's queue and write flags are touched only there. The
 * list of sessions is shared with the test's thread and guarded by the mutex. Stop closes the
 * sockets, which ends the pending operations and lets the thread run out of work.
 */
#include "peers/WebSocketPeer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace vtest {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
class PeerSession;
}

struct WebSocketPeer::Impl {
    explicit Impl(WebSocketPeer& o) : owner(o) {}

    WebSocketPeer& owner;
    asio::io_context ioc;
    // Keeps run() from returning while nothing is pending; Stop releases it.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    tcp::acceptor acceptor{ioc};
    std::thread thread;
    std::atomic<std::uint64_t> nextId{1};
    // Guards sessions, which the network thread changes while OpenSessions may be copying from
    // another thread.
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<PeerSession>> sessions;  // every connection not yet ended
    bool stopped = false;

    void Accept();
    void Opened(const std::shared_ptr<PeerSession>& s);
    void Message(const std::shared_ptr<PeerSession>& s, std::vector<std::uint8_t> data, bool binary);
    void Ended(const std::shared_ptr<PeerSession>& s, std::uint16_t code, const std::string& reason,
               bool wasOpen);
};

namespace {

class PeerSession final : public WebSocketPeer::Session, public std::enable_shared_from_this<PeerSession> {
public:
    PeerSession(WebSocketPeer::Impl& impl, tcp::socket socket, std::uint64_t id)
        : m_impl(impl), m_ws(std::move(socket)) {
        m_id = id;
    }

    // Reads the upgrade request as plain HTTP first, so that the target is known and refusing or
    // stalling can be decided before any WebSocket answer. A failure here ends with wasOpen false,
    // so OnClose is not called for it.
    void Begin(bool refuse, bool stall) {
        http::async_read(m_ws.next_layer(), m_buffer, m_request,
                         [self = shared_from_this(), refuse, stall](beast::error_code ec, size_t) {
                             if (ec) return self->End(1006, "", false);
                             self->m_target = std::string(self->m_request.target());
                             // No operation is pending after this, so only the server's session
                             // list keeps the object alive. Stalling is tested first and wins when
                             // both switches are set.
                             if (stall) return;  // keeps the socket until Stop
                             if (refuse) return self->Refuse();
                             self->Accept();
                         });
    }

    void Send(std::vector<std::uint8_t> bytes, bool binary) override {
        // The captured shared pointer keeps the session alive until the posted work has run.
        // Messages for a session that is not open, or is closing, are dropped silently.
        asio::post(m_impl.ioc, [self = shared_from_this(), b = std::move(bytes), binary]() mutable {
            if (!self->m_open || self->m_closing) return;
            self->m_queue.emplace_back(std::move(b), binary);
            // Beast allows one write at a time on a stream; while one runs, its handler picks up
            // the new message.
            if (!self->m_writing) self->DoWrite();
        });
    }

    void Close(std::uint16_t code, std::string reason) override {
        asio::post(m_impl.ioc, [self = shared_from_this(), code, r = std::move(reason)] {
            if (!self->m_open || self->m_closing) return;
            // Later sends are ignored from here on, but messages already queued still go out:
            // DoWrite starts the close once the queue is empty.
            self->m_closing = true;
            self->m_close = websocket::close_reason(static_cast<websocket::close_code>(code), r);
            if (!self->m_writing) self->DoClose();
        });
    }

    void Drop() override {
        asio::post(m_impl.ioc, [self = shared_from_this()] { self->Kill(); });
    }

    // On the peer's thread only.
    void Kill() {
        beast::error_code ec;
        // Closing the socket makes a pending read fail, and that read's handler then reports the
        // end with 1006.
        beast::get_lowest_layer(m_ws).socket().close(ec);
    }

    bool IsOpen() const override { return m_open; }

private:
    void Refuse() {
        auto res = std::make_shared<http::response<http::string_body>>(http::status::forbidden, 11);
        res->body() = "refused";
        res->prepare_payload();
        // The handler holds the response too, because the write refers to it until it completes.
        http::async_write(m_ws.next_layer(), *res,
                          [self = shared_from_this(), res](beast::error_code, size_t) {
                              self->Kill();
                              self->End(1006, "", false);
                          });
    }

    void Accept() {
        websocket::stream_base::timeout t{};
        t.handshake_timeout = std::chrono::seconds(10);
        // Without an idle limit or pings, a quiet connection stays open for as long as a test
        // needs.
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        m_ws.set_option(t);
        m_ws.read_message_max(64u << 20);
        // Takes the request already read by Begin, since its bytes are no longer on the socket.
        // m_open is set before the hook runs, so OnOpen can already send.
        m_ws.async_accept(m_request, [self = shared_from_this()](beast::error_code ec) {
            if (ec) return self->End(1006, "", false);
            self->m_open = true;
            self->m_impl.Opened(self);
            self->DoRead();
        });
    }

    void DoRead() {
        m_ws.async_read(m_buffer, [self = shared_from_this()](beast::error_code ec, size_t n) {
            // A finished close handshake. A close frame without a code is reported as 1005, and
            // any other code is passed on as received.
            if (ec == websocket::error::closed) {
                const auto& r = self->m_ws.reason();
                return self->End(
                    r.code == websocket::close_code::none ? 1005 : static_cast<std::uint16_t>(r.code),
                    std::string(r.reason.data(), r.reason.size()), true);
            }
            if (ec) return self->End(1006, "", true);
            auto data = self->m_buffer.data();
            const auto* p = static_cast<const std::uint8_t*>(data.data());
            // Copied out before consume, which gives the buffer's bytes up for reuse by the next
            // read.
            std::vector<std::uint8_t> bytes(p, p + n);
            self->m_buffer.consume(n);
            self->m_impl.Message(self, std::move(bytes), self->m_ws.got_binary());
            self->DoRead();
        });
    }

    // Sends the front message and calls itself from the handler until the queue is empty, which
    // keeps messages in order.
    void DoWrite() {
        if (m_queue.empty()) {
            m_writing = false;
            if (m_closing) DoClose();
            return;
        }
        m_writing = true;
        m_ws.binary(m_queue.front().second);
        // asio::buffer refers to the bytes without copying them, so the message is popped only in
        // the handler. Appending to a deque does not move the elements already in it.
        m_ws.async_write(asio::buffer(m_queue.front().first),
                         [self = shared_from_this()](beast::error_code ec, size_t) {
                             self->m_writing = false;
                             if (ec) return;  // the read side reports the end
                             self->m_queue.pop_front();
                             self->DoWrite();
                         });
    }

    void DoClose() {
        m_ws.async_close(m_close, [self = shared_from_this()](beast::error_code ec) {
            if (ec) self->Kill();
        });
    }

    void End(std::uint16_t code, const std::string& reason, bool wasOpen) {
        // A refused handshake, a read error and a close can all lead here; the first one counts,
        // so the server hears of the end once.
        if (m_ended) return;
        m_ended = true;
        m_open = false;
        m_queue.clear();
        m_impl.Ended(shared_from_this(), code, reason, wasOpen);
    }

    WebSocketPeer::Impl& m_impl;
    websocket::stream<beast::tcp_stream> m_ws;
    beast::flat_buffer m_buffer;
    http::request<http::string_body> m_request;
    std::deque<std::pair<std::vector<std::uint8_t>, bool>> m_queue;
    bool m_writing = false;
    bool m_closing = false;
    bool m_ended = false;
    std::atomic<bool> m_open{false};
    websocket::close_reason m_close;
};

}  // namespace

void WebSocketPeer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        // Only the success path calls Accept again, so an error ends the accept loop.
        if (ec) return;  // the listener was closed
        beast::error_code nd;
        socket.set_option(tcp::no_delay(true), nd);
        auto s = std::make_shared<PeerSession>(*this, std::move(socket), nextId++);
        {
            // The session is listed before it begins, so Stop can find and close it even during
            // the handshake.
            std::lock_guard lock(mutex);
            sessions.push_back(s);
        }
        ++owner.m_accepted;
        s->Begin(owner.m_refuse, owner.m_stall);
        Accept();
    });
}

void WebSocketPeer::Impl::Opened(const std::shared_ptr<PeerSession>& s) {
    owner.OnOpen(s);
}

void WebSocketPeer::Impl::Message(const std::shared_ptr<PeerSession>& s, std::vector<std::uint8_t> data,
                                  bool binary) {
    owner.OnMessage(s, std::move(data), binary);
}

void WebSocketPeer::Impl::Ended(const std::shared_ptr<PeerSession>& s, std::uint16_t code,
                                const std::string& reason, bool wasOpen) {
    {
        // The lock is released before the hook, because OnClose may call OpenSessions, which takes
        // the same non-recursive mutex.
        std::lock_guard lock(mutex);
        std::erase(sessions, s);
    }
    if (wasOpen) owner.OnClose(s, code, reason);
}

WebSocketPeer::WebSocketPeer() : m_impl(std::make_unique<Impl>(*this)) {}

WebSocketPeer::~WebSocketPeer() {
    Stop();
}

bool WebSocketPeer::Start() {
    beast::error_code ec;
    auto& a = m_impl->acceptor;
    a.open(tcp::v4(), ec);
    if (!ec) a.bind(tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0), ec);
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return false;
    // Binding to port 0 lets the system choose, so the real port is read back. The first accept is
    // queued before the thread starts.
    m_port = a.local_endpoint().port();
    m_impl->work.emplace(m_impl->ioc.get_executor());
    m_impl->Accept();
    m_impl->thread = std::thread([impl = m_impl.get()] { impl->ioc.run(); });
    return true;
}

void WebSocketPeer::Stop() {
    if (!m_impl->thread.joinable()) return;
    // Closing happens on the network thread, as the acceptor and sockets are in use there. The
    // list is copied so that the lock is not held while sessions are killed.
    asio::post(m_impl->ioc, [impl = m_impl.get()] {
        beast::error_code ec;
        impl->acceptor.close(ec);
        std::vector<std::shared_ptr<PeerSession>> all;
        {
            std::lock_guard lock(impl->mutex);
            all = impl->sessions;
        }
        for (auto& s : all)
            s->Kill();
    });
    m_impl->work.reset();
    // Everything was closed, so run() returns once the last handlers ran; never wait without bound.
    for (int i = 0; i < 5000 && !m_impl->ioc.stopped(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_impl->ioc.stop();
    m_impl->thread.join();
    std::lock_guard lock(m_impl->mutex);
    // Stalled sessions have no handler to report their end, so they are still listed and are
    // released here.
    m_impl->sessions.clear();
}

std::string WebSocketPeer::Url(const std::string& path) const {
    return "ws://127.0.0.1:" + std::to_string(m_port) + path;
}

std::vector<WebSocketPeer::SessionPtr> WebSocketPeer::OpenSessions() const {
    std::lock_guard lock(m_impl->mutex);
    std::vector<SessionPtr> out;
    for (const auto& s : m_impl->sessions) {
        // The list also holds connections still in, or stalled at, the opening handshake; they are
        // left out.
        if (s->IsOpen()) out.push_back(s);
    }
    return out;
}

void WebSocketPeer::OnMessage(const SessionPtr& session, std::vector<std::uint8_t> data, bool binary) {
    session->Send(std::move(data), binary);
}

}  // namespace vtest
