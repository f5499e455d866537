/*
 * Connects sockets to servers in the same process and checks which notices are raised, in what
 * order and with which close codes. Notices are gathered by a Recorder while PollUntil polls the
 * network, and tests compare its log as a whole, so an extra or misplaced notice fails them. The
 * servers run on threads of their own, so a test that needs the server's view waits for it
 * separately, even after the client has seen the same event. An attempt that fails ends in one
 * error followed by one close.
 */
#include "engine/net/WebSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/net/NetworkPoll.h"
#include "peers/HttpPeer.h"
#include "peers/TestCertificate.h"
#include "peers/WebSocketPeer.h"

namespace {

using engine::WebSocket;
using Bytes = std::vector<std::uint8_t>;

// Polls as the frame loop does until `done` holds, for at most `seconds`.
bool PollUntil(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the first poll, so one that already holds returns true
    // without touching the network.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::PollNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Writes every notice of a socket as one line: "open", "msg:<size>:<first byte>", "error",
// "close:<code>:<reason>".
struct Recorder {
    // The handlers keep a pointer to this object, so it must stay where it was made. Tests declare
    // it after the socket and it is destroyed first, which means that the socket must raise
    // nothing from its destructor.
    explicit Recorder(WebSocket& ws) {
        ws.OnOpen.Add([this] { log.push_back("open"); });
        ws.OnMessage.Add([this](const Bytes& b) {
            messages.push_back(b);
            // The line holds the size alone; contents are compared through the stored messages.
            log.push_back("msg:" + std::to_string(b.size()));
        });
        ws.OnError.Add([this](const std::string& e) {
            errors.push_back(e);
            log.push_back("error");
        });
        ws.OnClose.Add([this](std::uint16_t code, const std::string& reason) {
            log.push_back("close:" + std::to_string(code) + ":" + reason);
            closed = true;
        });
    }
    std::vector<std::string> log;
    std::vector<Bytes> messages;
    std::vector<std::string> errors;
    bool closed = false;
};

// Remembers how connections ended on the server side.
class RecordingPeer : public vtest::WebSocketPeer {
public:
    // Stops the server before the mutex and the list are destroyed. Left to the base destructor,
    // the stop would come after they are gone, while the server's thread could still call OnClose.
    ~RecordingPeer() override { Stop(); }
    std::vector<std::string> Closes() const {
        // The lock covers the copying of the list, so the caller gets a snapshot that the server's
        // thread cannot change.
        std::lock_guard lock(m_mutex);
        return m_closes;
    }

protected:
    void OnClose(const SessionPtr&, std::uint16_t code, const std::string& reason) override {
        std::lock_guard lock(m_mutex);
        m_closes.push_back(std::to_string(code) + ":" + reason);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_closes;
};

Bytes Pattern(size_t n, std::uint8_t seed) {
    // Values step by 31 and wrap at 256: seed 1 gives 1, 32, 63 and so on. As 31 is odd, the
    // pattern repeats only after 256 bytes, so shifted or swapped data shows.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(seed + i * 31);
    return b;
}

TEST(WebSocketTest, OpensEchoesWholeMessagesInOrderAndClosesCleanly) {
    RecordingPeer peer;
    ASSERT_TRUE(peer.Start());
    WebSocket ws(peer.Url("/game?sid=7"));
    Recorder rec(ws);
    EXPECT_EQ(ws.GetState(), WebSocket::State::Closed);
    EXPECT_FALSE(ws.Send(Pattern(3, 1)));
    // True means that the attempt has begun, not that the socket is open; the state is still
    // Connecting until polling finishes the handshake.
    ASSERT_TRUE(ws.Connect());
    EXPECT_FALSE(ws.Connect());  // one connection per object
    EXPECT_EQ(ws.GetState(), WebSocket::State::Connecting);
    EXPECT_FALSE(ws.Send(Pattern(3, 1)));  // not open yet: nothing queued behind the caller's back
    ASSERT_TRUE(PollUntil([&] { return ws.GetState() == WebSocket::State::Open; }));
    // The client may see the handshake's answer before the peer's thread has marked its side open.
    ASSERT_TRUE(PollUntil([&] { return peer.OpenSessions().size() == 1u; }));
    EXPECT_EQ(peer.OpenSessions()[0]->Target(), "/game?sid=7");

    // The empty message must still arrive as a message of its own. The two large ones exceed
    // 65,535 bytes, the most a WebSocket frame's 16-bit length can hold.
    const std::vector<Bytes> sent = {Pattern(5, 1), Bytes{}, Pattern(1 << 20, 2), Pattern(70000, 3)};
    for (const auto& b : sent)
        EXPECT_TRUE(ws.Send(b));
    ASSERT_TRUE(PollUntil([&] { return rec.messages.size() == sent.size(); }));
    EXPECT_EQ(rec.messages, sent);

    ws.Close(1000, "bye");  // the peer's answering close frame carries the code only
    // The state changes inside Close, before any poll, and from then on sending is refused
    // although the connection still exists.
    EXPECT_EQ(ws.GetState(), WebSocket::State::Closing);
    EXPECT_FALSE(ws.Send(Pattern(1, 1)));
    ASSERT_TRUE(PollUntil([&] { return rec.closed; }));
    EXPECT_EQ(ws.GetState(), WebSocket::State::Closed);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"open", "msg:5", "msg:0", "msg:1048576", "msg:70000",
                                                 "close:1000:"}));
    // The server records the close on its own thread, possibly after the client has seen the
    // answer.
    ASSERT_TRUE(PollUntil([&] { return !peer.Closes().empty(); }));
    EXPECT_EQ(peer.Closes(), std::vector<std::string>{"1000:bye"});
}

TEST(WebSocketTest, APeersCloseArrivesAfterItsMessages) {
    vtest::WebSocketPeer peer;
    ASSERT_TRUE(peer.Start());
    WebSocket ws(peer.Url());
    Recorder rec(ws);
    EXPECT_FALSE(engine::NetworkBusy());  // made, not connecting
    ws.Connect();
    EXPECT_TRUE(engine::NetworkBusy());
    // Both ends must be open: the session is taken from the server's list next, and that list may
    // still be empty when the client is open.
    ASSERT_TRUE(
        PollUntil([&] { return !peer.OpenSessions().empty() && ws.GetState() == WebSocket::State::Open; }));
    EXPECT_TRUE(engine::NetworkBusy());  // open: the server may speak at any time
    auto session = peer.OpenSessions()[0];
    session->Send(Pattern(10, 1));
    session->Send({'h', 'i'}, false);  // text arrives as bytes too
    // Sent right behind two messages the client has not polled yet. The close must not overtake
    // them, and its code and reason must come through unchanged.
    session->Close(4000, "kicked");
    ASSERT_TRUE(PollUntil([&] { return rec.closed; }));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"open", "msg:10", "msg:2", "close:4000:kicked"}));
    EXPECT_EQ(rec.messages[1], (Bytes{'h', 'i'}));
    EXPECT_FALSE(engine::NetworkBusy());
}

TEST(WebSocketTest, FailuresReportOneErrorThenOneClose) {
    vtest::WebSocketPeer refusing;
    refusing.SetRefuseHandshakes(true);
    ASSERT_TRUE(refusing.Start());
    vtest::WebSocketPeer stalling;
    stalling.SetStallHandshakes(true);
    ASSERT_TRUE(stalling.Start());
    vtest::WebSocketPeer echo;
    ASSERT_TRUE(echo.Start());
    std::string deadUrl;
    {
        vtest::WebSocketPeer dead;
        ASSERT_TRUE(dead.Start());
        deadUrl = dead.Url();
    }

    struct Case {
        const char* name;
        std::string url;
        WebSocket::Options options;
        // Also decides the expected log: with a function here, "open" comes before the error.
        std::function<void(WebSocket&)> afterOpen;  // null: the socket never opens
        const char* errorHas;
    };
    // The time-out of 0.3 s lies well within the 10 s that PollUntil waits, so a handshake left
    // unanswered is ended by the socket and not by the test.
    WebSocket::Options quick;
    quick.openTimeoutSeconds = 0.3;
    WebSocket::Options small;
    small.maxMessageBytes = 1000;
    const Case cases[] = {
        {"nothing listens", deadUrl, {}, nullptr, "cannot connect"},
        {"handshake refused", refusing.Url(), {}, nullptr, "handshake"},
        {"handshake never answered", stalling.Url(), quick, nullptr, "timed out"},
        {"not a ws URL", "http://127.0.0.1:1/", {}, nullptr, "bad WebSocket URL"},
        {"credentials in the URL", "ws://user:pw@127.0.0.1:1/", {}, nullptr, "bad WebSocket URL"},
        {"peer drops the connection",
         echo.Url(),
         {},
         [&](WebSocket&) { echo.OpenSessions().at(0)->Drop(); },
         "lost"},
        {"message too large", echo.Url(), small, [](WebSocket& ws) { ws.Send(Pattern(2000, 1)); },
         "larger than 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WebSocket ws(c.url, c.options);
        Recorder rec(ws);
        // The result is not checked, because the cases are judged by their notices. Bad URLs must
        // report through the handlers as well.
        ws.Connect();
        if (c.afterOpen) {
            // Dropping takes the first session of the server's list and would throw if the list
            // were empty, so the wait covers both sides.
            ASSERT_TRUE(PollUntil(
                [&] { return ws.GetState() == WebSocket::State::Open && !echo.OpenSessions().empty(); }));
            c.afterOpen(ws);
        }
        ASSERT_TRUE(PollUntil([&] { return rec.closed; }));
        for (int i = 0; i < 20; ++i)
            engine::PollNetwork();  // nothing may follow the close
        // 1006 is the code WebSocket reserves for a connection that ended without a close frame,
        // which is why no reason follows it.
        const std::vector<std::string> expected =
            c.afterOpen ? std::vector<std::string>{"open", "error", "close:1006:"}
                        : std::vector<std::string>{"error", "close:1006:"};
        EXPECT_EQ(rec.log, expected);
        ASSERT_EQ(rec.errors.size(), 1u);
        // Only a part of the text is compared, so the wording around it may change.
        EXPECT_NE(rec.errors[0].find(c.errorHas), std::string::npos) << rec.errors[0];
        EXPECT_EQ(ws.GetState(), WebSocket::State::Closed);
        EXPECT_FALSE(ws.Send(Pattern(1, 1)));
        ws.Close();  // nothing happens once closed
    }
}

TEST(WebSocketTest, DestroyingDetachesAndClosesInTheBackground) {
    RecordingPeer peer;
    ASSERT_TRUE(peer.Start());
    {
        WebSocket ws(peer.Url());
        Recorder rec(ws);
        ws.Connect();
        ASSERT_TRUE(PollUntil([&] { return ws.GetState() == WebSocket::State::Open; }));
        ws.Send(Pattern(100, 1));  // its echo arrives after the socket is gone: raised nowhere
    }
    // The socket is already destroyed, so the polling here is what lets its close handshake
    // finish. The server sees an ordinary close, 1000 with no reason.
    ASSERT_TRUE(PollUntil([&] { return !peer.Closes().empty(); }));
    EXPECT_EQ(peer.Closes(), std::vector<std::string>{"1000:"});

    // Closing while connecting abandons the attempt with a close and no error.
    vtest::WebSocketPeer stalling;
    stalling.SetStallHandshakes(true);
    ASSERT_TRUE(stalling.Start());
    WebSocket ws(stalling.Url());
    Recorder rec(ws);
    ws.Connect();
    // Waits until the server has accepted the connection, so that the close falls in the middle of
    // the handshake and not before it.
    ASSERT_TRUE(PollUntil([&] { return stalling.Accepted() == 1; }));
    ws.Close();
    ASSERT_TRUE(PollUntil([&] { return rec.closed; }));
    EXPECT_EQ(rec.log, std::vector<std::string>{"close:1006:"});
}

TEST(WebSocketTest, HandlersMayDestroyTheSocketAndThrowingHandlersAreContained) {
    vtest::WebSocketPeer peer;
    ASSERT_TRUE(peer.Start());
    // Held by pointer so that a handler can destroy the socket while it is raising a notice.
    auto ws = std::make_unique<WebSocket>(peer.Url());
    int messages = 0;
    ws->OnOpen.Add([] { throw std::runtime_error("script fault"); });
    ws->OnOpen.Add([&] { ws->Send(Pattern(1, 1)), ws->Send(Pattern(2, 1)); });  // skipped by the throw above
    // Two messages are sent but the first echo destroys the socket, so the count must stay at 1
    // even if both echoes arrive in the same poll.
    ws->OnMessage.Add([&](const Bytes&) {
        ++messages;
        ws.reset();
    });
    ws->Connect();
    // The exception from the open handler must not leave the poll or close the socket; sending
    // still works afterwards.
    ASSERT_TRUE(PollUntil([&] { return ws->GetState() == WebSocket::State::Open; }));
    ws->Send(Pattern(1, 1));
    ws->Send(Pattern(2, 1));
    ASSERT_TRUE(PollUntil([&] { return ws == nullptr; }));
    // Gives the second echo at least 50 ms to arrive, so that a late delivery to the destroyed
    // socket would be noticed.
    for (int i = 0; i < 50; ++i) {
        engine::PollNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(messages, 1);
}

// wss:// checks the certificate: an untrusted one fails in the TLS handshake; once trusted, the same peer
// gets past TLS (and, being an HTTPS server, then refuses the WebSocket upgrade).
TEST(WebSocketTest, WssRefusesAnUntrustedCertificate) {
    vtest::TestCertificate cert;
    ASSERT_TRUE(cert.Valid());
    vtest::HttpPeer tls;
    ASSERT_TRUE(tls.StartTls(cert.CertFile(), cert.KeyFile()));
    const std::string url = "wss://127.0.0.1:" + std::to_string(tls.Port()) + "/";

    // Both rounds end in an error and a close, so success cannot be the test. What differs is the
    // stage named in the error text: TLS without the certificate, the WebSocket handshake with it.
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        WebSocket::Options options;
        // Trust is set through the options of a single socket, so the first round is not affected
        // by it.
        if (trusted) options.caFile = cert.CertFile().string();
        WebSocket ws(url, options);
        Recorder rec(ws);
        ws.Connect();
        ASSERT_TRUE(PollUntil([&] { return rec.closed; }));
        ASSERT_EQ(rec.errors.size(), 1u);
        const bool tlsFailed = rec.errors[0].find("TLS handshake") != std::string::npos;
        EXPECT_EQ(tlsFailed, !trusted) << rec.errors[0];
        if (trusted) {
            EXPECT_NE(rec.errors[0].find("WebSocket handshake"), std::string::npos) << rec.errors[0];
        }
    }
}

}  // namespace
