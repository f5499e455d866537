// The whole client stack (network manager, transport, protocol, WebSocket connection) against the loopback
// game server, with the scripts' callback in the Lua environment.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Player.h"
#include "engine/net/NetworkPoll.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/CoreTestSupport.h"
#include "framework/lua/LuaManager.h"
#include "framework/network/NetworkManager.h"
#include "framework/network/PivonetProtocol.h"
#include "framework/network/Transport.h"
#include "framework/network/WSConnection.h"
#include "peers/GameServerPeer.h"

namespace {

using Vorlin::LogLevel;
using Vorlin::NetworkManager;
using Vorlin::Network::Bytes;
using Vorlin::Network::Event;
using vtest::GameServer;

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

// The scripts' side: every notice is written to `events` ("open", "close", "reuse-failed", "data"), data
// is collected in `received`; `onClose` and `onReuseFailed` say what to do next.
constexpr const char* kScript = R"(
events, received = {}, {}
onClose, onReuseFailed = nil, nil
net = Vorlin.NetworkManager.Instance
function dispatch(v)
    if v == nil then
        events[#events + 1] = "reuse-failed"
        if onReuseFailed then onReuseFailed() end
    elseif v == true then
        events[#events + 1] = "open"
    elseif v == false then
        events[#events + 1] = "close"
        if onClose then onClose() end
    else
        events[#events + 1] = "data"
        received[#received + 1] = v
    end
end
net.LuaDispatch = dispatch
)";

class NetworkStackTest : public ::testing::Test {
protected:
    NetworkStackTest() {
        Vorlin::RegisterFrameworkTypes(reg);
        reg.InstallComponentFactory();
        started = peer.Start();
        lua = Vorlin::LuaManager::Instance()->LuaEnv();
        mgr = NetworkManager::Instance();
        Lua(kScript);
        Lua("url = '" + peer.Url() + "'");
    }

    engine::script::LuaRef Lua(const std::string& code) { return lua->DoString(code); }
    std::string Events() { return Lua("return table.concat(events, ',')").ToString(); }
    Bytes Received() { return Str(Lua("return table.concat(received)").ToString()); }
    std::optional<GameServer::SessionInfo> Latest() {
        return peer.With([](GameServer& s) { return s.Latest(); });
    }
    std::size_t ServerReceived() {
        auto s = Latest();
        return s ? s->plain.size() : 0;
    }

    void Step(std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
        player.Step(1.f / 60);
        std::this_thread::sleep_for(pause);
    }
    // Steps frames until `done`, for at most `seconds` of real time, with `pause` between frames.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10,
                   std::chrono::milliseconds pause = std::chrono::milliseconds(1)) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step(pause);
        }
        return true;
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }

    vtest::GameServerPeer peer;  // outlives the client's sockets
    engine::script::TypeRegistry reg;
    engine::Player player;
    coretest::LogRecorder log;
    bool started = false;
    engine::script::ScriptState* lua = nullptr;
    NetworkManager* mgr = nullptr;
};

TEST_F(NetworkStackTest, SendsOfOneFrameLeaveAsOneEncipheredMessageAlsoBeforeTheSocketOpens) {
    ASSERT_TRUE(started);
    Lua("net:Send('hello '); net:Send('world'); assert(net:Connect(url, 0))");
    ASSERT_TRUE(StepUntil([&] { return ServerReceived() == 11; }));
    auto s = Latest();
    EXPECT_EQ(s->chunks, std::vector<std::size_t>{11});
    ASSERT_EQ(s->raw.size(), 1u);
    EXPECT_NE(s->raw[0], Str("hello world"));  // enciphered; the handshake carried nothing of it

    Lua("net:Send('abc'); net:Send('defg')");
    ASSERT_TRUE(StepUntil([&] { return ServerReceived() == 18 && Received().size() == 18; }));
    s = Latest();
    EXPECT_EQ(s->chunks, (std::vector<std::size_t>{11, 7}));
    EXPECT_EQ(s->plain, Str("hello worldabcdefg"));
    EXPECT_EQ(Received(), Str("hello worldabcdefg"));
    // The handshake reply and the write completions never reach the scripts.
    EXPECT_EQ(Events(), "open,data,data");
}

TEST_F(NetworkStackTest, ConnectSendAndDisconnectOfOneFrameRunInThatOrder) {
    ASSERT_TRUE(started);
    Lua("net:Connect(url, 0); net:Send('x'); net:Disconnect()");
    ASSERT_TRUE(StepUntil([&] { return !Events().empty(); }));
    // The disconnect closed the client that the connect had just made, so it never opened for the
    // scripts; the byte waits for the next session.
    ASSERT_TRUE(StepUntil([&] { return log.Count(LogLevel::Info, "websocket OnClose: 1006, ") > 0; }));
    StepFrames(5);
    EXPECT_EQ(Events(), "close");
    EXPECT_EQ(log.Count(LogLevel::Warn, "Disconnect"), 1);
    EXPECT_FALSE(Latest());

    Lua("net:Connect(url, 0)");
    ASSERT_TRUE(StepUntil([&] { return ServerReceived() == 1 && Received().size() == 1; }));
    EXPECT_EQ(Latest()->plain, Str("x"));
    EXPECT_EQ(Events(), "close,open,data");
}

TEST_F(NetworkStackTest, DroppedConnectionsResumeWithEveryByteOnceAndInOrder) {
    ASSERT_TRUE(started);
    // The first echo is lost with the connection, then the server loses the tail of what the client sent
    // at three points; the scripts reconnect whenever the socket closes.
    peer.With([](GameServer& s) {
        s.WithholdNextData();
        s.DropAtReceived({5000, 12000, 20000});
    });
    Lua("onClose = function() net:Reconnect() end; net:Connect(url, 0)");
    // Sending only once the session is up makes the first echo (the one withheld) that of one chunk.
    ASSERT_TRUE(StepUntil([&] { return mgr->GetTransport()->Protocol().Handshaked(); }));
    Bytes all;
    for (int k = 0; k < 40; ++k) {
        const Bytes chunk = Pattern(700, static_cast<std::uint32_t>(k));
        all.insert(all.end(), chunk.begin(), chunk.end());
        mgr->Send(chunk);
        StepFrames(2);
    }
    ASSERT_TRUE(StepUntil([&] { return ServerReceived() == all.size() && Received().size() == all.size(); }));
    StepFrames(10);
    const auto s = Latest();
    EXPECT_EQ(s->plain, all);
    EXPECT_EQ(Received(), all);
    EXPECT_EQ(peer.With([](GameServer& g) { return g.SessionIds().size(); }), 1u);
    EXPECT_EQ(s->resumes, 4);
    const std::string events = Events();
    const auto count = [&](const std::string& word) {
        int n = 0;
        for (std::size_t at = 0; (at = events.find(word, at)) != std::string::npos; at += word.size())
            ++n;
        return n;
    };
    EXPECT_EQ(count("open"), 5);
    EXPECT_EQ(count("close"), 4);
    EXPECT_EQ(events.find("reuse-failed"), std::string::npos);
}

TEST_F(NetworkStackTest, AServerThatClosesRightAfterAcceptingAResumeLosesNothing) {
    ASSERT_TRUE(started);
    // The server loses the tail of what it was sent, accepts the resume, then closes before the client's
    // resend arrives; the scripts reconnect whenever the socket closes.
    peer.With([](GameServer& s) {
        s.DropAtReceived({3000});
        s.CloseAfterNextResume();
    });
    Lua("onClose = function() net:Reconnect() end; net:Connect(url, 0)");
    ASSERT_TRUE(StepUntil([&] { return mgr->GetTransport()->Protocol().Handshaked(); }));
    const Bytes all = Pattern(5000, 9);
    mgr->Send(all);
    // Long pauses between frames let the close arrive before the frame that handles the reply, as it does
    // from a server far away: the resend then finds the socket closed.
    ASSERT_TRUE(StepUntil([&] { return ServerReceived() == all.size() && Received().size() == all.size(); },
                          10, std::chrono::milliseconds(30)))
        << Events();
    StepFrames(10);
    EXPECT_EQ(Latest()->plain, all);
    EXPECT_EQ(Received(), all);
    EXPECT_EQ(peer.With([](GameServer& g) { return g.SessionIds().size(); }), 1u);
    EXPECT_EQ(Events().find("reuse-failed"), std::string::npos) << Events();
    // The echo of the first 3000 bytes had come; the second resume carries the next count.
    const std::string id = std::to_string(Latest()->id);
    EXPECT_EQ(peer.With([](GameServer& g) { return g.HandshakeLog(); }),
              (std::vector<std::string>{"new " + id, "resume " + id + " 1 3000 -> 200 then closed",
                                        "resume " + id + " 2 3000 -> 200"}));
}

TEST_F(NetworkStackTest, AResumeBeyondTheCacheOrRefusedReachesTheScripts) {
    ASSERT_TRUE(started);
    struct Case {
        const char* name;
        std::function<void(GameServer&)> fault;
    };
    const std::vector<Case> cases = {
        {"70,000 bytes behind", [](GameServer& s) { s.NextResumeCountDelta(-70000); }},
        {"status 403", [](GameServer& s) { s.NextResumeStatus(403); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mgr->Reset();
        Lua(kScript);
        Lua("onClose = function() net:Reconnect() end; onReuseFailed = function() net:Connect(url, 0) end");
        const std::size_t sessionsBefore = peer.With([](GameServer& s) { return s.SessionIds().size(); });
        peer.With([&](GameServer& s) {
            s.SetEcho(false);
            s.DropAtReceived({70000});
            c.fault(s);
        });
        Lua("net:Connect(url, 0)");
        mgr->Send(Pattern(70000, 1));
        ASSERT_TRUE(StepUntil([&] {
            return peer.With([](GameServer& s) { return s.SessionIds().size(); }) == sessionsBefore + 2;
        }));
        ASSERT_TRUE(StepUntil([&] { return Events() == "open,close,open,reuse-failed,open"; })) << Events();
        // The new session completes on the socket the scripts opened after the notice.
        EXPECT_TRUE(StepUntil([&] { return mgr->GetTransport()->Protocol().Handshaked(); }));
    }
}

TEST_F(NetworkStackTest, ARefusedNewSessionReachesTheScriptsAsAClose) {
    ASSERT_TRUE(started);
    peer.With([](GameServer& s) { s.NextNewReply("7001\nnot base64"); });
    Lua("net:Send('kept'); net:Connect(url, 0)");
    ASSERT_TRUE(StepUntil([&] { return Events() == "open,close"; })) << Events();
    EXPECT_EQ(log.Count(LogLevel::Warn, "PivonetProtocol: new session refused: bad public value"), 1);
    // The queued bytes wait for the session that the next connect makes.
    Lua("net:Connect(url, 0)");
    ASSERT_TRUE(StepUntil([&] { return ServerReceived() == 4; }));
    EXPECT_EQ(Latest()->plain, Str("kept"));
}

TEST_F(NetworkStackTest, ScriptErrorsStayWithTheirEventAndResetDropsTheSessionSilently) {
    ASSERT_TRUE(started);
    Lua(R"(
        calls = 0
        net.LuaDispatch = function(v)
            calls = calls + 1
            if calls == 1 then error("boom") end
            events[#events + 1] = type(v) == "string" and v or tostring(v)
        end
        net:Connect(url, 0))");
    ASSERT_TRUE(
        StepUntil([&] { return Latest() && Latest()->connected && Lua("return calls").ToInteger() == 1; }));
    const auto id = Latest()->id;
    peer.SendTo(id, Str("a"));
    peer.SendTo(id, Str("b"));
    ASSERT_TRUE(StepUntil([&] { return Events() == "a,b"; })) << Events();
    int boom = 0;
    for (const auto& [level, text] : log.Lines())
        boom += level == LogLevel::Error && text.find("boom") != std::string::npos;
    EXPECT_EQ(boom, 1);

    // Reset while connected: the scripts hear nothing of the old socket, the server sees it go, and the
    // next connect starts a new session.
    mgr->Reset();
    Lua("net.LuaDispatch = dispatch; events = {}");
    ASSERT_TRUE(StepUntil([&] { return !Latest()->connected; }));
    StepFrames(5);
    EXPECT_EQ(Events(), "");
    Lua("net:Connect(url, 0)");
    ASSERT_TRUE(StepUntil([&] {
        return Events() == "open" && peer.With([](GameServer& s) { return s.SessionIds().size(); }) == 2;
    }));
    EXPECT_NE(Latest()->id, id);

    // With no callback every event is lost with one Error line.
    mgr->Reset();
    mgr->Connect(peer.Url(), 0);
    ASSERT_TRUE(StepUntil([&] {
        return log.Count(LogLevel::Error, "NetworkManager: LuaDispatch is not set, event lost") == 1;
    }));
}

TEST_F(NetworkStackTest, PortsJoinTheHostAndAreCheckedAsUnsigned16Bit) {
    ASSERT_TRUE(started);
    // Ephemeral ports lie above 32767, which a signed 16-bit port could not carry.
    EXPECT_TRUE(Lua("return net:Connect('ws://127.0.0.1', " + std::to_string(peer.Port()) + ")").ToBool());
    ASSERT_TRUE(StepUntil([&] { return Events() == "open"; }));
    for (std::int64_t bad : {-1ll, 65536ll, 1ll << 40}) {
        EXPECT_FALSE(mgr->Connect("ws://127.0.0.1", bad));
        EXPECT_EQ(
            log.Count(LogLevel::Error, "NetworkManager.Connect: port out of range: " + std::to_string(bad)),
            1);
    }
    EXPECT_EQ(NetworkManager::GetIPAddress("127.0.0.1"), "127.0.0.1");
    EXPECT_EQ(NetworkManager::GetIPAddress("::1"), "::1");
}

// The connection alone, so a test decides exactly when the engine's notices are raised.
class WSConnectionTest : public ::testing::Test {
protected:
    std::vector<Event::Type> Take() {
        std::vector<Event::Type> out;
        if (auto list = conn.GetEventList()) {
            for (const auto& e : *list)
                out.push_back(e.type);
        }
        return out;
    }
    bool PollUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::PollNetwork();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    vtest::GameServerPeer peer;
    coretest::LogRecorder log;
    Vorlin::Network::WSConnection conn;
};

TEST_F(WSConnectionTest, AReplacedClientsNoticesAreOnlyLogged) {
    ASSERT_TRUE(peer.Start());
    conn.Connect(peer.Url());
    std::vector<Event::Type> seen;
    ASSERT_TRUE(PollUntil([&] {
        auto more = Take();
        seen.insert(seen.end(), more.begin(), more.end());
        return !seen.empty();
    }));
    EXPECT_EQ(seen, std::vector<Event::Type>{Event::Type::kConnected});
    ASSERT_TRUE(PollUntil([&] { return peer.Connections().size() == 1; }));

    // The old socket's message and its close arrive after the new connect: neither becomes an event.
    peer.SendRaw(peer.Connections()[0], Str("stale"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    conn.Connect(peer.Url());
    seen.clear();
    ASSERT_TRUE(PollUntil([&] {
        auto more = Take();
        seen.insert(seen.end(), more.begin(), more.end());
        return log.Count(LogLevel::Info, "websocket OnClose: 1000, ") == 1 && !seen.empty();
    }));
    EXPECT_EQ(seen, std::vector<Event::Type>{Event::Type::kConnected});
    EXPECT_TRUE(conn.Connected());
}

TEST_F(WSConnectionTest, DisconnectClosesEvenAnOpeningClientAndSendNeedsAnOpenSocket) {
    peer.SetStallHandshakes(true);
    ASSERT_TRUE(peer.Start());
    EXPECT_EQ(conn.GetEventList(), std::nullopt);  // none, not an empty list
    EXPECT_FALSE(conn.Send(Str("x")));
    EXPECT_EQ(conn.GetEventList(), std::nullopt);  // no write completion for a refused send

    conn.Disconnect();  // nothing open: still reported
    EXPECT_EQ(Take(), std::vector<Event::Type>{Event::Type::kDisconnected});

    conn.Connect(peer.Url());
    ASSERT_TRUE(PollUntil([&] { return peer.Accepted() == 1; }));
    conn.Disconnect();
    EXPECT_EQ(Take(), std::vector<Event::Type>{Event::Type::kDisconnected});
    ASSERT_TRUE(PollUntil([&] { return log.Count(LogLevel::Info, "websocket OnClose: 1006, ") == 1; }));
    EXPECT_EQ(Take(), std::vector<Event::Type>{});
    EXPECT_FALSE(conn.Connected());
}

}  // namespace
