// The session protocol and its resend cache, driven against the game server's protocol side in-process.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "framework/core/CoreTestSupport.h"
#include "framework/crypto/DH64.h"
#include "framework/network/PivonetProtocol.h"
#include "framework/network/RingBuffer.h"
#include "peers/GameServerPeer.h"

namespace {

using Vorlin::LogLevel;
using Vorlin::Network::Bytes;
using Vorlin::Network::PivonetProtocol;
using Vorlin::Network::RingBuffer;
using vtest::GameServer;
using HandshakeType = PivonetProtocol::HandshakeType;

Bytes Pattern(std::size_t n, std::uint32_t seed) {
    Bytes b(n);
    std::mt19937 gen(seed);
    for (auto& x : b)
        x = static_cast<std::uint8_t>(gen());
    return b;
}

Bytes Str(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// One client protocol and the server, joined by an in-memory socket. Messages the server sends wait in
// `inbox` until Pump hands them to the protocol, so a test decides what arrives when.
struct Link {
    GameServer server;
    GameServer::ConnId conn = 0;
    bool open = false;
    bool droppedByServer = false;
    bool closing = false;
    std::deque<Bytes> inbox;
    std::vector<Bytes> wire;  // every message the client put on the socket
    int reuseFails = 0;
    int newRefusals = 0;
    PivonetProtocol proto{65536, [this](Bytes b) { return ClientSend(std::move(b)); },
                          [this] { ++reuseFails; },
                          [this] {
                              ++newRefusals;
                              Close();
                          }};

    bool ClientSend(Bytes b) {
        if (!open || closing) return false;
        wire.push_back(b);
        Apply(server.Received(conn, b));
        return true;
    }
    void Apply(const GameServer::Actions& actions) {
        for (const auto& a : actions) {
            if (a.conn != conn || !open) continue;
            if (a.kind == GameServer::Action::Kind::Send) {
                inbox.push_back(a.bytes);
            } else {
                // A closing handshake is seen by the socket before the messages ahead of it are handled,
                // so sends fail from then on.
                closing = a.kind == GameServer::Action::Kind::Close;
                droppedByServer = true;
            }
        }
    }
    void Connect() {
        conn += 1;
        open = true;
        droppedByServer = false;
        closing = false;
        inbox.clear();
        server.Opened(conn);
        proto.OnConnected(true);
    }
    void Close() {
        if (!open) return;
        open = false;
        server.Closed(conn);
        proto.OnConnected(false);
    }
    // Delivers what the server sent, in order, and returns the plaintext the protocol handed out; a drop
    // by the server closes the socket after the messages sent before it.
    Bytes Pump() {
        Bytes plain;
        while (!inbox.empty()) {
            Bytes m = std::move(inbox.front());
            inbox.pop_front();
            if (auto p = proto.ProcessRecvData(std::move(m))) plain.insert(plain.end(), p->begin(), p->end());
        }
        if (droppedByServer) Close();
        return plain;
    }
    // Sends like the transport does: only once the handshake is done.
    void Send(const Bytes& plain) {
        ASSERT_TRUE(proto.Handshaked());
        ClientSend(proto.ProcessSendData(plain));
    }
    std::vector<std::string> Log() const { return server.HandshakeLog(); }
    GameServer::SessionInfo Session() const { return *server.Latest(); }
};

TEST(ProtocolTest, DigestsMatchTheirDefinitions) {
    const Bytes abc = Str("abc");
    const auto h = PivonetProtocol::Hash(abc);
    EXPECT_EQ(Bytes(h.begin(), h.end()), (Bytes{0x8B, 0x5C, 0x88, 0x0B, 0xA1, 0x17, 0x9B, 0x1A}));
    const auto empty = PivonetProtocol::Hash({});
    EXPECT_EQ(Bytes(empty.begin(), empty.end()), (Bytes{0x05, 0x15, 0x00, 0x00, 0xA7, 0xC6, 0x67, 0x4E}));
    const auto le = PivonetProtocol::ToLeu64(0x0102030405060708ull);
    EXPECT_EQ(Bytes(le.begin(), le.end()), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(ProtocolTest, NewSessionOnTheWireThenBothDirectionsEnciphered) {
    Link link;
    link.Connect();
    ASSERT_EQ(link.wire.size(), 1u);
    const Bytes& req = link.wire[0];
    ASSERT_EQ(req.size(), 16u);  // prefix and "0\n" + 12 Base64 characters
    EXPECT_EQ(req[0], 0);
    EXPECT_EQ(req[1], 14);
    EXPECT_EQ(std::string(req.begin() + 2, req.begin() + 4), "0\n");
    EXPECT_FALSE(link.proto.Handshaked());
    EXPECT_TRUE(link.Pump().empty());  // the reply alone delivers nothing
    ASSERT_TRUE(link.proto.Handshaked());
    EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kReuse);
    EXPECT_EQ(link.proto.SessionId(), link.Session().id);

    // Several sends: the ciphertext has the plaintext's length and is not the plaintext; the server's
    // echo comes back deciphered, so both cipher directions agree with an independent implementation.
    Bytes all;
    for (std::size_t n : {1u, 0u, 17u, 4096u, 3u}) {
        const Bytes plain = Pattern(n, static_cast<std::uint32_t>(n));
        const Bytes cipher = link.proto.ProcessSendData(plain);
        ASSERT_EQ(cipher.size(), plain.size());
        if (n > 8) {
            EXPECT_NE(cipher, plain);
        }
        link.ClientSend(cipher);
        all.insert(all.end(), plain.begin(), plain.end());
    }
    EXPECT_EQ(link.Session().plain, all);
    EXPECT_EQ(link.Pump(), all);
    EXPECT_EQ(link.proto.SendBytes(), static_cast<std::int64_t>(all.size()));
    EXPECT_EQ(link.proto.RecvBytes(), static_cast<std::int64_t>(all.size()));
}

TEST(ProtocolTest, ResumeCountsProofsAndReset) {
    Link link;
    link.Connect();
    link.Pump();
    const auto id = std::to_string(link.Session().id);
    link.Send(Str("hello"));
    EXPECT_EQ(link.Pump(), Str("hello"));

    // The socket closing keeps the session; each reconnect resumes it with the next count and the bytes
    // received so far, and the server accepts the proof.
    link.Close();
    EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kReuse);
    EXPECT_FALSE(link.proto.Handshaked());
    link.Connect();
    EXPECT_TRUE(link.Pump().empty());
    EXPECT_TRUE(link.proto.Handshaked());
    link.Close();
    link.Connect();
    link.Pump();
    ASSERT_TRUE(link.proto.Handshaked());
    EXPECT_EQ(link.Log(), (std::vector<std::string>{"new " + id, "resume " + id + " 1 5 -> 200",
                                                    "resume " + id + " 2 5 -> 200"}));
    // Nothing was missing, so nothing but the two requests went out.
    EXPECT_EQ(link.wire.size(), 4u);

    link.proto.Reset();
    EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kNew);
    EXPECT_EQ(link.proto.SendBytes(), 0);
    link.Close();
    link.Connect();
    link.Pump();
    const auto id2 = std::to_string(link.Session().id);
    link.Close();
    link.Connect();
    link.Pump();
    EXPECT_EQ(link.Log().back(), "resume " + id2 + " 1 0 -> 200");
}

TEST(ProtocolTest, ResendsWhatTheServerLacksFromTheCache) {
    struct Case {
        std::int64_t behind;
        bool resumes;
    };
    for (const Case c :
         {Case{0, true}, Case{10000, true}, Case{65536, true}, Case{65537, false}, Case{70000, false}}) {
        SCOPED_TRACE(c.behind);
        Link link;
        link.server.SetEcho(false);
        link.Connect();
        link.Pump();
        Bytes cipherSent;
        for (int k = 0; k < 7; ++k) {
            const Bytes cipher = link.proto.ProcessSendData(Pattern(10000, k));
            cipherSent.insert(cipherSent.end(), cipher.begin(), cipher.end());
            link.ClientSend(cipher);
        }
        link.Close();
        link.server.NextResumeCountDelta(-c.behind);
        const std::size_t before = link.wire.size();
        link.Connect();
        link.Pump();
        EXPECT_EQ(link.proto.Handshaked(), c.resumes);
        EXPECT_EQ(link.reuseFails, c.resumes ? 0 : 1);
        if (c.resumes) {
            // The request, then exactly the last `behind` cipher bytes in one message when any.
            ASSERT_EQ(link.wire.size(), before + (c.behind ? 2 : 1));
            if (c.behind) {
                EXPECT_EQ(link.wire.back(), Bytes(cipherSent.end() - c.behind, cipherSent.end()));
            }
            EXPECT_EQ(link.proto.SendBytes(), 70000);  // resent bytes are not counted again
            // The server got every byte once: the resend carried on its rewound cipher state.
            Bytes expect;
            for (int k = 0; k < 7; ++k) {
                const Bytes p = Pattern(10000, k);
                expect.insert(expect.end(), p.begin(), p.end());
            }
            EXPECT_EQ(link.Session().plain, expect);
        } else {
            EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kNew);
            EXPECT_EQ(link.proto.SendBytes(), 0);
        }
    }
}

TEST(ProtocolTest, AResendCutByTheSocketKeepsTheSessionForTheNextResume) {
    Link link;
    link.server.SetEcho(false);
    link.Connect();
    link.Pump();
    const auto id = std::to_string(link.Session().id);
    const Bytes sent = Pattern(10000, 3);
    Bytes cipher = link.proto.ProcessSendData(sent);
    link.ClientSend(cipher);
    link.Close();

    // The server lacks 4000 bytes, accepts the resume, sends data of its own with the reply and closes.
    link.server.NextResumeCountDelta(-4000);
    link.server.DataAfterNextReply(Str("late"));
    link.server.CloseAfterNextResume();
    const std::size_t before = link.wire.size();
    link.Connect();
    EXPECT_TRUE(link.Pump().empty());
    EXPECT_EQ(link.wire.size(), before + 1);  // the request only: the resend found the socket closed
    EXPECT_EQ(link.reuseFails, 0);
    EXPECT_FALSE(link.proto.Handshaked());
    EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kReuse);
    EXPECT_EQ(link.proto.SendBytes(), 10000);
    EXPECT_EQ(link.proto.RecvBytes(), 0);  // the data behind the reply was neither read nor counted

    // The next connect resumes with the next count; the server gets every byte once, the client "late".
    link.Connect();
    EXPECT_EQ(link.Pump(), Str("late"));
    EXPECT_TRUE(link.proto.Handshaked());
    EXPECT_EQ(link.wire.back(), Bytes(cipher.end() - 4000, cipher.end()));
    EXPECT_EQ(link.Session().plain, sent);
    EXPECT_EQ(link.server.SessionIds().size(), 1u);
    EXPECT_EQ(link.Log(), (std::vector<std::string>{"new " + id, "resume " + id + " 1 0 -> 200 then closed",
                                                    "resume " + id + " 2 0 -> 200"}));
}

TEST(ProtocolTest, RefusedResumeRepliesResetAndReport) {
    struct Case {
        const char* name;
        std::function<void(GameServer&)> script;
    };
    const std::vector<Case> cases = {
        {"status 403", [](GameServer& s) { s.NextResumeStatus(403); }},
        {"claims more than sent", [](GameServer& s) { s.NextResumeCountDelta(1); }},
        {"one line", [](GameServer& s) { s.NextResumeReply("5"); }},
        {"three lines", [](GameServer& s) { s.NextResumeReply("5\n200\n"); }},
        {"status not a number", [](GameServer& s) { s.NextResumeReply("5\nOK"); }},
        {"count not a number", [](GameServer& s) { s.NextResumeReply("five\n200"); }},
        {"negative count", [](GameServer& s) { s.NextResumeReply("-9223372036854775808\n200"); }},
        {"count overflows", [](GameServer& s) { s.NextResumeReply("9223372036854775808\n200"); }},
        {"status overflows", [](GameServer& s) { s.NextResumeReply("5\n4294967496"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coretest::LogRecorder log;
        Link link;
        link.server.SetEcho(false);
        link.Connect();
        link.Pump();
        link.Send(Str("hello"));
        link.Close();
        c.script(link.server);
        link.Connect();
        link.Pump();
        EXPECT_EQ(link.reuseFails, 1);
        EXPECT_FALSE(link.proto.Handshaked());
        EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kNew);
        EXPECT_EQ(link.newRefusals, 0);
        bool warned = false;
        for (const auto& [level, text] : log.Lines())
            warned |= level == LogLevel::Warn && text.rfind("PivonetProtocol: resume refused", 0) == 0;
        EXPECT_TRUE(warned);
        // The next connect starts over with a new session.
        link.Close();
        link.Connect();
        link.Pump();
        EXPECT_TRUE(link.proto.Handshaked());
        EXPECT_EQ(link.server.SessionIds().size(), 2u);
    }
    // Tolerated forms: white space around the numbers and a leading plus.
    Link link;
    link.server.SetEcho(false);
    link.Connect();
    link.Pump();
    link.Send(Str("hello"));
    link.Close();
    link.server.NextResumeReply(" +5\r\n 200 ");
    link.Connect();
    link.Pump();
    EXPECT_TRUE(link.proto.Handshaked());
    EXPECT_EQ(link.reuseFails, 0);
}

TEST(ProtocolTest, RefusedNewSessionRepliesResetWarnAndClose) {
    const std::uint64_t p = Vorlin::Crypto::DH64::p;
    const std::vector<std::string> bad = {
        "",
        "42",
        "42\nAAAAAAAAAAA=\n",
        "x\n" + GameServer::Base64(Pattern(8, 1)),
        "-1\n" + GameServer::Base64(Pattern(8, 1)),
        "18446744073709551616\n" + GameServer::Base64(Pattern(8, 1)),
        "42\n!!!!",
        "42\nAAAA",      // 3 bytes
        "42\nAAAAAAA=",  // 5 bytes
        GameServer::NewReplyBody(42, 0),
        GameServer::NewReplyBody(42, 1),
        GameServer::NewReplyBody(42, p - 1),
        GameServer::NewReplyBody(42, p),
        GameServer::NewReplyBody(42, p + 1),
        GameServer::NewReplyBody(42, ~0ull),
    };
    for (const auto& body : bad) {
        SCOPED_TRACE(body);
        coretest::LogRecorder log;
        Link link;
        link.server.NextNewReply(body);
        link.Connect();
        EXPECT_TRUE(link.Pump().empty());
        EXPECT_FALSE(link.proto.Handshaked());
        EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kNew);
        EXPECT_EQ(link.newRefusals, 1);
        EXPECT_EQ(link.reuseFails, 0);
        EXPECT_FALSE(link.open);  // closed, so the scripts hear of it
        // The reply's values never reach the log.
        const auto nl = body.find('\n');
        const std::string value = nl == std::string::npos ? "" : body.substr(nl + 1);
        bool warned = false;
        for (const auto& [level, text] : log.Lines()) {
            warned |= level == LogLevel::Warn && text.rfind("PivonetProtocol: new session refused", 0) == 0;
            if (value.size() >= 4) {
                EXPECT_EQ(text.find(value), std::string::npos) << text;
            }
        }
        EXPECT_TRUE(warned);
    }
    // The smallest and largest values allowed, a longer Base64 value (its first 8 bytes count), and a
    // session id with white space and a plus sign are accepted.
    for (const auto& body : {GameServer::NewReplyBody(42, 2), GameServer::NewReplyBody(42, p - 2),
                             std::string("42\n") + GameServer::Base64(Pattern(12, 3)),
                             std::string(" +42 \n") + GameServer::Base64(Pattern(8, 4))}) {
        SCOPED_TRACE(body);
        Link link;
        link.server.NextNewReply(body);
        link.Connect();
        link.Pump();
        EXPECT_TRUE(link.proto.Handshaked());
        EXPECT_EQ(link.proto.SessionId(), 42u);
    }
}

TEST(ProtocolTest, SplitRepliesAndDataInTheSameRead) {
    // Cut inside the length prefix, right after it, and inside the body; the reply counts only when its
    // last byte is there, and the bytes before it are not counted as received.
    for (const std::vector<std::size_t>& cuts :
         std::vector<std::vector<std::size_t>>{{1}, {2}, {1, 2, 5}, {9}}) {
        Link link;
        link.server.SplitNextReply(cuts);
        link.Connect();
        ASSERT_EQ(link.inbox.size(), cuts.size() + 1);
        while (link.inbox.size() > 1) {
            EXPECT_FALSE(link.proto.ProcessRecvData(link.inbox.front()));
            link.inbox.pop_front();
            EXPECT_FALSE(link.proto.Handshaked());
        }
        EXPECT_FALSE(link.Pump().size());
        EXPECT_TRUE(link.proto.Handshaked());
        EXPECT_EQ(link.proto.RecvBytes(), 0);
    }
    // Data right after a new-session reply and after a split resume reply is delivered deciphered at once
    // and counted.
    Link link;
    link.server.DataAfterNextReply(Str("welcome"));
    link.Connect();
    EXPECT_EQ(link.Pump(), Str("welcome"));
    EXPECT_EQ(link.proto.RecvBytes(), 7);
    link.Close();
    link.server.SplitNextReply({1, 4});
    link.server.DataAfterNextReply(Str("back"));
    link.Connect();
    EXPECT_EQ(link.Pump(), Str("back"));
    EXPECT_EQ(link.proto.RecvBytes(), 11);
}

TEST(ProtocolTest, FailedHandshakeSendResetsSilently) {
    Link link;
    link.Connect();
    link.Pump();
    link.Send(Str("abc"));
    link.Close();
    link.open = false;  // the socket closed again before the resume request could go
    link.proto.OnConnected(true);
    EXPECT_EQ(link.proto.HandshakeKind(), HandshakeType::kNew);
    EXPECT_EQ(link.reuseFails, 0);
    EXPECT_EQ(link.newRefusals, 0);
}

TEST(ProtocolTest, CipherStatesStayInStepAcrossManyDropsAndResumes) {
    Link link;
    link.Connect();
    link.Pump();
    std::mt19937 gen(5);
    Bytes sent, echoed;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The tail of what the client sent is lost on the way, or the server's echo, and the socket drops.
        const std::int64_t base = link.Session().received;
        if (round % 3 == 0) link.server.WithholdNextData();
        link.server.DropAtReceived({base + static_cast<std::int64_t>(gen() % 3000) + 1});
        while (link.open) {
            const Bytes plain = Pattern(gen() % 900 + 1, gen());
            sent.insert(sent.end(), plain.begin(), plain.end());
            link.Send(plain);
            const Bytes got = link.Pump();
            echoed.insert(echoed.end(), got.begin(), got.end());
        }
        link.Connect();
        const Bytes got = link.Pump();
        echoed.insert(echoed.end(), got.begin(), got.end());
        ASSERT_TRUE(link.proto.Handshaked());
    }
    EXPECT_EQ(link.Session().plain, sent);
    EXPECT_EQ(echoed, sent);
    EXPECT_EQ(link.server.SessionIds().size(), 1u);
    EXPECT_EQ(link.Session().resumes, 12);
}

TEST(RingBufferTest, KeepsTheLastBytesWrittenInOrder) {
    for (std::size_t capa : {1u, 7u, 64u}) {
        SCOPED_TRACE(capa);
        RingBuffer ring(capa);
        std::deque<std::uint8_t> model;
        std::mt19937 gen(static_cast<std::uint32_t>(capa));
        EXPECT_EQ(ring.Read(1), std::nullopt);
        EXPECT_EQ(ring.Read(0), Bytes{});
        for (int step = 0; step < 400; ++step) {
            // Sizes around the room left and the capacity reach every branch of the write.
            const std::size_t n = gen() % (2 * capa + 3);
            const Bytes chunk = Pattern(n, static_cast<std::uint32_t>(step));
            ring.Write(chunk);
            model.insert(model.end(), chunk.begin(), chunk.end());
            while (model.size() > capa)
                model.pop_front();
            ASSERT_EQ(ring.Length(), model.size());
            const std::size_t want = gen() % (capa + 2);
            const auto got = ring.Read(want);
            if (want > model.size()) {
                EXPECT_EQ(got, std::nullopt);
            } else {
                ASSERT_TRUE(got);
                EXPECT_EQ(*got, Bytes(model.end() - static_cast<std::ptrdiff_t>(want), model.end()));
            }
        }
        ring.Clear();
        EXPECT_EQ(ring.Length(), 0u);
        EXPECT_EQ(ring.Read(1), std::nullopt);
    }
    RingBuffer ring(8);
    ring.Write(Str("abcdefghij"), 2, 5);  // offset and count
    EXPECT_EQ(ring.Read(5), Str("cdefg"));
    ring.Write(Str("xy"), 1, 99);  // a count past the end is clamped
    EXPECT_EQ(ring.Read(6), Str("cdefgy"));
}

}  // namespace
