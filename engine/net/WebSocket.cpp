/*
 * Splits each connection between two threads. The public calls run on the main thread and only
 * post work to a session, which owns the stream and steps it through resolving, connecting, TLS,
 * handshake, reading, writing and closing on one network thread. Results come back as notices in a
 * shared channel, and Poll() empties it and raises the events. State is kept twice: the session's
 * phase is what the network knows, m_state is what the handlers have been told, so m_state can lag
 * behind. Handlers capture a shared pointer to the session, which keeps it alive after its owner
 * is gone.
 */
#include "engine/net/WebSocket.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/net/PollRegistry.h"

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// This code and the next are only reported through OnClose, never sent: IsSendableCloseCode
// refuses both.
constexpr std::uint16_t kAbnormal = 1006;
constexpr std::uint16_t kNoStatus = 1005;
constexpr size_t kMaxReasonBytes = 123;

// The engine's network thread. Never destroyed: sockets owned by statics may still be closing at exit, and
// the operating system ends the thread with the process.
asio::io_context& Io() {
    struct Thread {
        // The order of these members matters: the thread starts in its own initializer and uses
        // ioc at once. The work guard keeps run() from returning while no socket has anything to
        // do, and after an exception the loop enters run() again.
        asio::io_context ioc;
        asio::executor_work_guard<asio::io_context::executor_type> work{ioc.get_executor()};
        std::thread thread{[this] {
            for (;;) {
                try {
                    ioc.run();
                    return;
                } catch (...) {
                    // A handler must not take the thread down with it; carry on with the others.
                }
            }
        }};
    };
    static Thread* t = new Thread;
    return t->ioc;
}

struct Url {
    bool tls = false;
    std::string host;        // for resolving: no brackets
    std::string port;        // digits
    std::string hostHeader;  // as the Host header shows it
    std::string target;      // path and query, at least "/"
};

std::optional<Url> ParseUrl(const std::string& text) {
    Url u;
    std::string_view s(text);
    if (s.starts_with("ws://")) {
        s.remove_prefix(5);
    } else if (s.starts_with("wss://")) {
        s.remove_prefix(6);
        u.tls = true;
    } else {
        return std::nullopt;
    }
    // The authority ends at the first of these characters, so a query may follow the host without
    // a slash. With none present, end is npos and the whole text is authority.
    size_t end = s.find_first_of("/?#");
    std::string_view authority = s.substr(0, end);
    std::string_view rest = end == std::string_view::npos ? std::string_view() : s.substr(end);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no credentials in URLs
    std::string_view host = authority, port;
    if (authority.starts_with("[")) {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        host = authority.substr(1, close - 1);
        auto after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = after.substr(1);
        }
    } else if (auto colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty() || host.find_first_of(" \t\r\n/\\") != std::string_view::npos) return std::nullopt;
    // An empty port covers both "host" and "host:", and each gets the scheme's default.
    if (port.empty()) port = u.tls ? "443" : "80";
    // At most five digits get through, so stoi below can neither throw nor overflow: the largest
    // value it sees is 99999, which the range check then refuses.
    if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int portNumber = std::stoi(std::string(port));
    if (portNumber <= 0 || portNumber > 65535) return std::nullopt;
    // The target goes into the request line of the handshake, where a space or line break would
    // end it early or begin another header.
    for (char c : rest) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return std::nullopt;
    }
    u.host = std::string(host);
    u.port = std::string(port);
    const bool v6 = u.host.find(':') != std::string::npos;
    u.hostHeader = v6 ? "[" + u.host + "]" : u.host;
    if (port != (u.tls ? "443" : "80")) u.hostHeader += ":" + u.port;
    u.target = rest.empty() || rest.front() == '?' ? "/" + std::string(rest) : std::string(rest);
    return u;
}

// Tells whether a code may travel in a close frame. The gap from 1004 to 1006 holds the two codes
// reported locally, and 1015 to 2999 is refused as well.
bool IsSendableCloseCode(std::uint16_t code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

// Zero, negative and NaN limits become one millisecond, so here a limit of 0 expires almost at
// once instead of meaning no limit.
std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(s > 0 ? s : 0.001));
}

// One event on its way to the main thread. Message fills data, Error fills text, and Close fills
// code and puts the reason in text.
struct Notice {
    enum class Kind { Open, Message, Error, Close } kind;
    std::vector<std::uint8_t> data;
    std::uint16_t code = 0;
    std::string text;
};

}  // namespace

// Notices travelling from the network thread to the main thread. The only lock, and callers never see it.
struct WebSocket::Channel {
    std::mutex mutex;
    std::vector<Notice> notices;
    // Once set, it stays set: the session may run on after its owner is gone, and what it pushes
    // then is dropped instead of piling up unread.
    bool detached = false;

    void Push(Notice n) {
        std::lock_guard lock(mutex);
        if (!detached) notices.push_back(std::move(n));
    }
    std::vector<Notice> Take() {
        std::lock_guard lock(mutex);
        // The whole batch is moved out under the lock, so handlers later run without holding it
        // and the network thread can keep pushing.
        return std::exchange(notices, {});
    }
    void Detach() {
        std::lock_guard lock(mutex);
        detached = true;
        notices.clear();
    }
};

// The connection's life on the network thread. The main thread only posts to it.
struct WebSocket::Session {
    // The last reference may be dropped through this base type, and the network thread may be the
    // one to drop it.
    virtual ~Session() = default;
    virtual void Start() = 0;
    virtual void Send(std::vector<std::uint8_t> bytes) = 0;
    virtual void Close(std::uint16_t code, std::string reason) = 0;
    /// The owner is gone: close quietly.
    virtual void Detach() = 0;
};

namespace {

template <bool kTls>
class SessionImpl final : public WebSocket::Session, public std::enable_shared_from_this<SessionImpl<kTls>> {
public:
    using Stream = std::conditional_t<kTls, websocket::stream<beast::ssl_stream<beast::tcp_stream>>,
                                      websocket::stream<beast::tcp_stream>>;

    SessionImpl(std::shared_ptr<WebSocket::Channel> channel, Url url, const WebSocket::Options& options)
        : m_channel(std::move(channel)),
          m_url(std::move(url)),
          m_options(options),
          m_resolver(Io()),
          m_timer(Io()),
          m_ssl(MakeSslContext(options.caFile, m_setupError)),
          m_ws(MakeStream()) {}

    // Kept apart from the constructor because shared_from_this() works only once a shared_ptr owns
    // the object.
    void Start() override {
        asio::post(Io(), [self = this->shared_from_this()] { self->DoStart(); });
    }

    void Send(std::vector<std::uint8_t> bytes) override {
        asio::post(Io(), [self = this->shared_from_this(), b = std::move(bytes)]() mutable {
            // The phase is checked here, on the network thread, because the connection may have
            // ended since the caller saw Open; the message is then dropped.
            if (self->m_phase != Phase::Open) return;
            self->m_queue.push_back(std::move(b));
            // A stream allows one write at a time. If one is running, its completion goes on to
            // the message just queued.
            if (!self->m_writing) self->DoWrite();
        });
    }

    void Close(std::uint16_t code, std::string reason) override {
        asio::post(Io(), [self = this->shared_from_this(), code, r = std::move(reason)]() mutable {
            self->DoCloseRequest(code, std::move(r), false);
        });
    }

    void Detach() override {
        asio::post(Io(), [self = this->shared_from_this()] { self->DoCloseRequest(1000, "", true); });
    }

private:
    enum class Phase { Connecting, Open, Closing, Done };

    // Builds the TLS context, or null for plain connections. A given CA file is loaded instead of
    // the system's certificates, not on top of them. The constructor can't report a failed load,
    // so the text goes into error and DoStart fails the connection with it.
    static std::unique_ptr<ssl::context> MakeSslContext(const std::string& caFile, std::string& error) {
        if constexpr (!kTls) {
            return nullptr;
        } else {
            auto ctx = std::make_unique<ssl::context>(ssl::context::tls_client);
            boost::system::error_code ec;
            ctx->set_verify_mode(ssl::verify_peer, ec);
            if (!caFile.empty()) {
                ctx->load_verify_file(caFile, ec);
                if (ec) error = "cannot load CA file " + caFile + ": " + ec.message();
            } else {
                ctx->set_default_verify_paths(ec);
            }
            return ctx;
        }
    }

    Stream MakeStream() {
        if constexpr (kTls) {
            return Stream(Io(), *m_ssl);
        } else {
            return Stream(Io());
        }
    }

    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(m_ws); }

    void Push(Notice::Kind kind, std::uint16_t code = 0, std::string text = {},
              std::vector<std::uint8_t> data = {}) {
        m_channel->Push(Notice{kind, std::move(data), code, std::move(text)});
    }

    // Ends the connection with exactly one close notice; later completions find Phase::Done and stop.
    void Finish(std::optional<std::string> error, std::uint16_t code, std::string reason) {
        if (m_phase == Phase::Done) return;
        // Set before anything is cancelled, so the handlers that cancelling and closing set off
        // find the connection over and add no second notice.
        m_phase = Phase::Done;
        // Error goes first because Close is the last notice of a connection. A close without an
        // error, such as an abandoned attempt, pushes Close alone.
        if (error) Push(Notice::Kind::Error, 0, std::move(*error));
        Push(Notice::Kind::Close, code, std::move(reason));
        m_timer.cancel();
        m_resolver.cancel();
        beast::error_code ec;
        Lowest().socket().close(ec);
        m_queue.clear();
    }

    void Fail(std::string error) { Finish(std::move(error), kAbnormal, ""); }

    void DoStart() {
        if (m_phase != Phase::Connecting) return;
        if (!m_setupError.empty()) return Fail(m_setupError);
        auto self = this->shared_from_this();
        // One timer spans resolving, connecting, TLS and the WebSocket handshake, so slow steps
        // share a single limit instead of each getting its own.
        m_timer.expires_after(Seconds(m_options.openTimeoutSeconds));
        m_timer.async_wait([self](beast::error_code ec) {
            // Cancelling the timer gives an error code here. The phase is checked too, because the
            // timer may already have expired, with this handler waiting to run, when the handshake
            // finished.
            if (!ec && self->m_phase == Phase::Connecting) self->Fail("timed out opening " + self->Where());
        });
        m_resolver.async_resolve(m_url.host, m_url.port,
                                 [self](beast::error_code ec, tcp::resolver::results_type results) {
                                     self->OnResolved(ec, std::move(results));
                                 });
    }

    std::string Where() const { return m_url.hostHeader; }

    void OnResolved(beast::error_code ec, tcp::resolver::results_type results) {
        if (m_phase != Phase::Connecting) return;
        if (ec) return Fail("cannot resolve " + m_url.host + ": " + ec.message());
        Lowest().async_connect(
            results, [self = this->shared_from_this()](beast::error_code ec2, const tcp::endpoint&) {
                self->OnConnected(ec2);
            });
    }

    void OnConnected(beast::error_code ec) {
        if (m_phase != Phase::Connecting) return;
        if (ec) return Fail("cannot connect to " + Where() + ": " + ec.message());
        // Game messages are small and interactive: never hold them back for delayed acknowledgements.
        beast::error_code nd;
        Lowest().socket().set_option(tcp::no_delay(true), nd);
        if constexpr (kTls) {
            auto& tls = m_ws.next_layer();
            beast::error_code ipError;
            // Parsing is used only as a test: an error means the host is a name and not an address
            // literal.
            asio::ip::make_address(m_url.host, ipError);
            if (ipError)
                SSL_set_tlsext_host_name(tls.native_handle(), m_url.host.c_str());  // SNI is for names only
            // Must be set before the handshake. Peer verification alone accepts a trusted
            // certificate issued for some other host; this also ties it to the host that was asked
            // for.
            tls.set_verify_callback(ssl::host_name_verification(m_url.host));
            tls.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](
                                                              beast::error_code ec2) {
                if (self->m_phase != Phase::Connecting) return;
                if (ec2)
                    return self->Fail("TLS handshake with " + self->Where() + " failed: " + ec2.message());
                self->DoHandshake();
            });
        } else {
            DoHandshake();
        }
    }

    void DoHandshake() {
        websocket::stream_base::timeout t{};
        t.handshake_timeout = Seconds(m_options.openTimeoutSeconds);
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        m_ws.set_option(t);
        m_ws.set_option(
            websocket::stream_base::decorator([headers = m_options.headers](websocket::request_type& req) {
                req.set(beast::http::field::user_agent, "vorlin");
                for (const auto& [name, value] : headers) {
                    // A header that could break up the request is left out silently while the
                    // others still go. As set() replaces, a repeated name keeps its last value,
                    // and a caller's User-Agent replaces the one above.
                    if (name.find_first_of(":\r\n") == std::string::npos &&
                        value.find_first_of("\r\n") == std::string::npos)
                        req.set(name, value);
                }
            }));
        // Must be in place before the first read; going over it ends in the "message larger than"
        // failure in OnRead.
        m_ws.read_message_max(m_options.maxMessageBytes);
        m_ws.async_handshake(
            m_url.hostHeader, m_url.target,
            [self = this->shared_from_this()](beast::error_code ec) { self->OnHandshake(ec); });
    }

    void OnHandshake(beast::error_code ec) {
        if (m_phase != Phase::Connecting) return;
        if (ec) return Fail("WebSocket handshake with " + Where() + " failed: " + ec.message());
        // The opening limit ends here; left running, the timer would also hold a reference to the
        // session until it expired.
        m_timer.cancel();
        m_phase = Phase::Open;
        websocket::stream_base::timeout t{};
        t.handshake_timeout = Seconds(m_options.closeTimeoutSeconds);  // now bounds the close handshake
        t.idle_timeout = websocket::stream_base::none();
        t.keep_alive_pings = false;
        m_ws.set_option(t);
        // Applies to outgoing messages only. OnRead takes text and binary alike.
        m_ws.binary(true);
        // Pushed before the first read starts, so OnOpen comes ahead of every OnMessage.
        Push(Notice::Kind::Open);
        DoRead();
    }

    void DoRead() {
        m_ws.async_read(m_buffer, [self = this->shared_from_this()](beast::error_code ec, size_t n) {
            self->OnRead(ec, n);
        });
    }

    void OnRead(beast::error_code ec, size_t n) {
        // Only Done stops reading. While Closing, messages the peer had already sent may still be
        // delivered.
        if (m_phase == Phase::Done) return;
        if (ec == websocket::error::closed) return Closed();
        if (ec == websocket::error::message_too_big || ec == websocket::error::buffer_overflow)
            return Fail("message larger than " + std::to_string(m_options.maxMessageBytes) + " bytes from " +
                        Where());
        if (ec) return Fail("connection to " + Where() + " lost: " + ec.message());
        auto data = m_buffer.data();
        const auto* p = static_cast<const std::uint8_t*>(data.data());
        Push(Notice::Kind::Message, 0, {}, std::vector<std::uint8_t>(p, p + n));
        // async_read appends to the buffer, so the finished message must be removed or the next
        // notice would begin with its bytes. The next read starts only after that.
        m_buffer.consume(n);
        DoRead();
    }

    // The close handshake is complete: report what the peer said.
    void Closed() {
        const auto& r = m_ws.reason();
        const std::uint16_t code =
            r.code == websocket::close_code::none ? kNoStatus : static_cast<std::uint16_t>(r.code);
        Finish(std::nullopt, code, std::string(r.reason.data(), r.reason.size()));
    }

    // Sends the queue one message at a time, each completion starting the next. When the queue
    // runs dry it also starts a close that was waiting, so messages sent before Close() go out
    // first.
    void DoWrite() {
        if (m_queue.empty()) {
            m_writing = false;
            if (m_phase == Phase::Closing) DoClose();
            return;
        }
        m_writing = true;
        // The buffer only refers to the front message, so that is popped in the completion and not
        // here. Messages queued meanwhile don't move it, as push_back on a deque keeps references
        // valid.
        m_ws.async_write(asio::buffer(m_queue.front()),
                         [self = this->shared_from_this()](beast::error_code ec, size_t) {
                             self->m_writing = false;
                             if (self->m_phase == Phase::Done) return;
                             if (ec) {
                                 // A close handshake in progress reports through the read side.
                                 if (ec != websocket::error::closed)
                                     self->Fail("send to " + self->Where() + " failed: " + ec.message());
                                 return;
                             }
                             self->m_queue.pop_front();
                             self->DoWrite();
                         });
    }

    // Acts according to phase: an attempt still connecting ends at once with 1006, an open
    // connection starts the close handshake, and a repeated request does nothing. With quiet set,
    // the channel is detached first, so that Finish reports to nobody.
    void DoCloseRequest(std::uint16_t code, std::string reason, bool quiet) {
        if (m_phase == Phase::Done || m_phase == Phase::Closing) return;
        if (m_phase == Phase::Connecting) {
            if (quiet) m_channel->Detach();
            return Finish(std::nullopt, kAbnormal, "");
        }
        if (reason.size() > kMaxReasonBytes) reason.resize(kMaxReasonBytes);
        m_close = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
        // From here Send's handler drops new messages, so the queue can only shrink and the close
        // is sure to get its turn.
        m_phase = Phase::Closing;
        // With a write running, DoWrite calls DoClose once the queue is empty.
        if (!m_writing) DoClose();
    }

    void DoClose() {
        m_ws.async_close(m_close, [self = this->shared_from_this()](beast::error_code ec) {
            // The pending read may see the end of the connection first and report it; whichever
            // comes second stops here.
            if (self->m_phase == Phase::Done) return;
            if (ec) return self->Fail("closing " + self->Where() + " failed: " + ec.message());
            self->Closed();
        });
    }

    std::shared_ptr<WebSocket::Channel> m_channel;
    Url m_url;
    WebSocket::Options m_options;
    // Must be declared before m_ssl: members are initialized in this order, and building the
    // context writes into this string.
    std::string m_setupError;
    tcp::resolver m_resolver;
    asio::steady_timer m_timer;
    std::unique_ptr<ssl::context> m_ssl;  // before m_ws, which refers to it
    Stream m_ws;
    beast::flat_buffer m_buffer;
    std::deque<std::vector<std::uint8_t>> m_queue;
    bool m_writing = false;
    Phase m_phase = Phase::Connecting;
    websocket::close_reason m_close;
};

}  // namespace

WebSocket::WebSocket(std::string url) : WebSocket(std::move(url), Options{}) {}

WebSocket::WebSocket(std::string url, Options options)
    : m_url(std::move(url)), m_options(std::move(options)), m_channel(std::make_shared<Channel>()) {
    // Both functions capture this, so the destructor has to unregister them. A socket that was
    // never connected starts as Closed and so doesn't count as busy.
    m_pollKey = netdetail::RegisterPoll([this] { Poll(); }, [this] { return m_state != State::Closed; });
}

WebSocket::~WebSocket() {
    netdetail::UnregisterPoll(m_pollKey);
    *m_alive = false;
    // The channel is silenced at once, while the session only gets a posted request and finishes
    // closing on its own thread. Clearing m_alive tells a Poll() further up the stack, whose
    // handler destroyed this object, to touch no more members.
    m_channel->Detach();
    if (m_session && m_state != State::Closed) m_session->Detach();
}

bool WebSocket::Connect() {
    netdetail::EnsurePolled();
    // m_state can't serve for this test, since it is Closed both before the first connection and
    // after the last notice.
    if (m_used) return false;
    m_used = true;
    m_state = State::Connecting;
    auto url = ParseUrl(m_url);
    if (!url) {
        // There is no session in this case. The notices go through the channel like any others, so
        // handlers run from the next Poll() and not inside Connect().
        m_channel->Push(Notice{Notice::Kind::Error, {}, 0, "bad WebSocket URL: " + m_url});
        m_channel->Push(Notice{Notice::Kind::Close, {}, kAbnormal, ""});
        return true;
    }
    if (url->tls) {
        m_session = std::make_shared<SessionImpl<true>>(m_channel, std::move(*url), m_options);
    } else {
        m_session = std::make_shared<SessionImpl<false>>(m_channel, std::move(*url), m_options);
    }
    m_session->Start();
    return true;
}

bool WebSocket::Send(std::vector<std::uint8_t> bytes) {
    // True means only that the message was handed over: m_state changes in Poll(), so the
    // connection may already have failed on the network thread.
    if (m_state != State::Open || !m_session) return false;
    m_session->Send(std::move(bytes));
    return true;
}

bool WebSocket::Send(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    return Send(std::vector<std::uint8_t>(p, p + size));
}

void WebSocket::Close(std::uint16_t code, std::string reason) {
    if (m_state != State::Connecting && m_state != State::Open) return;
    // Set at once, so a second Close() or a later Send() is refused before the network thread has
    // acted.
    m_state = State::Closing;
    if (!IsSendableCloseCode(code)) {
        Debug::LogWarning("WebSocket: close code " + std::to_string(code) + " cannot be sent, using 1000");
        code = 1000;
    }
    if (m_session) m_session->Close(code, std::move(reason));
}

void WebSocket::Poll() {
    auto notices = m_channel->Take();
    if (notices.empty()) return;
    // A handler may destroy this object, so the flag is held through a local copy and checked
    // after each notice, also when the handler threw.
    auto alive = m_alive;
    for (auto& n : notices) {
        try {
            switch (n.kind) {
                case Notice::Kind::Open:
                    // If Close() was called before this notice was raised, the state stays
                    // Closing, though OnOpen is still raised.
                    if (m_state == State::Connecting) m_state = State::Open;
                    OnOpen.Raise();
                    break;
                case Notice::Kind::Message:
                    OnMessage.Raise(n.data);
                    break;
                case Notice::Kind::Error:
                    OnError.Raise(n.text);
                    break;
                case Notice::Kind::Close:
                    // State and session are settled before the event, so a handler of OnClose
                    // already sees Closed and its Send() returns false.
                    m_state = State::Closed;
                    m_session.reset();
                    OnClose.Raise(n.code, n.text);
                    break;
            }
        } catch (const std::exception& e) {
            Debug::LogException(std::string("WebSocket handler: ") + e.what());
        } catch (...) {
            Debug::LogException("WebSocket handler: unknown exception");
        }
        if (!*alive) return;
    }
}

}  // namespace engine
