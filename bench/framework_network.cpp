// Echo through the session stack (transport, protocol, RC4 both ways, the game server's cipher) against the
// same echo over the bare WebSocket with the same cipher work on both ends, in bytes per second of payload
// sent and received back. The ratio is the client's own overhead: requests, frames, protocol and copies.
#include <benchmark/benchmark.h>
// RC4 has only the low-level interface in OpenSSL 3, as in the game-server peer.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rc4.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Player.h"
#include "engine/net/WebSocket.h"
#include "framework/crypto/RC4.h"
#include "framework/network/PivonetProtocol.h"
#include "framework/network/Transport.h"
#include "peers/GameServerPeer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// True once `done` holds; gives up after five seconds of real time.
template <class Done, class Step>
bool Wait(Done done, Step step) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
    }
    return true;
}

// Round trips before the timed loop, so both sides are measured on a connection whose socket buffers and
// allocator have settled (a fresh loopback socket grows its buffers over the first large messages).
constexpr int kWarmUpEchoes = 16;

Bytes Payload(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return b;
}

const Bytes kReferenceKey = {3, 1, 4, 1, 5, 9, 2, 6};
const std::string kBarePath = "/bare";

// One server thread for both stacks, so that both echoes take the same wake-ups on the same threads: the
// game server on "/", and on kBarePath the reference's share of the server's cipher work with the same
// library (each message deciphered, its echo enciphered with the other direction's stream).
class EchoPeer : public vtest::GameServerPeer {
public:
    EchoPeer() {
        With([](vtest::GameServer& server) { server.KeepHistory(false); });
    }
    ~EchoPeer() override { Stop(); }

protected:
    void OnOpen(const SessionPtr& session) override {
        if (!IsBare(session)) return GameServerPeer::OnOpen(session);
        RC4_set_key(&m_dec, static_cast<int>(kReferenceKey.size()), kReferenceKey.data());
        RC4_set_key(&m_enc, static_cast<int>(kReferenceKey.size()), kReferenceKey.data());
    }
    void OnMessage(const SessionPtr& session, Bytes data, bool binary) override {
        if (!IsBare(session)) return GameServerPeer::OnMessage(session, std::move(data), binary);
        Bytes plain(data.size());
        RC4(&m_dec, data.size(), data.data(), plain.data());
        Bytes cipher(plain.size());
        RC4(&m_enc, plain.size(), plain.data(), cipher.data());
        session->Send(std::move(cipher));
    }
    void OnClose(const SessionPtr& session, std::uint16_t code, const std::string& reason) override {
        if (!IsBare(session)) GameServerPeer::OnClose(session, code, reason);
    }

private:
    static bool IsBare(const SessionPtr& session) { return session->Target() == kBarePath; }

    RC4_KEY m_dec{}, m_enc{};  // one bare connection at a time
};

// The frame loop, stepped as fast as it goes: the network poll at the start of each frame, then the
// routines (the transport's among them). Both stacks are driven by it, so their waiting costs the same.
struct Frames {
    engine::Player player;
    void Step() { player.Step(1.f / 60); }
};

// The echo through the whole stack: frames are stepped as fast as they go (the transport sends once per
// frame, so this is the stack's own pace with one message in flight, not a frame rate).
class SessionEcho {
public:
    explicit SessionEcho(Frames& frames) : frames(frames) {}
    bool Open(const EchoPeer& peer) {
        transport.Connect(peer.Url());
        if (!Wait([&] { return transport.Protocol().Handshaked(); }, [&] { frames.Step(); })) return false;
        transport.GetEventList();
        return true;
    }
    void Echo(const Bytes& payload) {
        const auto sentBefore = transport.Protocol().SendBytes();
        transport.Send(payload);
        std::size_t back = 0;
        while (back < payload.size()) {
            frames.Step();
            if (auto events = transport.GetEventList()) {
                for (const auto& e : *events)
                    back += e.data.size();
            } else if (transport.Protocol().SendBytes() != sentBefore) {
                // Like the reference, give way only while waiting on the network, not between the frames
                // that carry the request out.
                std::this_thread::yield();
            }
        }
    }

private:
    Frames& frames;
    Vorlin::Network::Transport transport;
};

// The reference: the same payload enciphered with the client's RC4, echoed with the server's cipher work
// over engine::WebSocket, and deciphered on arrival; polled as the frame loop polls it.
class BareEcho {
public:
    explicit BareEcho(Frames& frames) : frames(frames) {}
    bool Open(const EchoPeer& peer) {
        ws.emplace(peer.Url(kBarePath));
        ws->OnMessage.Add([this](const Bytes& m) {
            Bytes plain(m);
            decode.XORKeyStream(plain, plain);
            back += plain.size();
            benchmark::DoNotOptimize(plain.data());
        });
        ws->Connect();
        return Wait([&] { return ws->GetState() == engine::WebSocket::State::Open; }, [&] { frames.Step(); });
    }
    void Echo(const Bytes& payload) {
        back = 0;
        ws->Send(encode.XORKeyStream(payload));
        while (back < payload.size()) {
            frames.Step();
            if (back < payload.size()) std::this_thread::yield();
        }
    }

private:
    Frames& frames;
    std::optional<engine::WebSocket> ws;
    Vorlin::Crypto::RC4 encode{kReferenceKey}, decode{kReferenceKey};
    std::size_t back = 0;
};

// The measured figure: both stacks connected side by side for the whole run, taking turns (one echo each
// per iteration, the order swapped every iteration), so the load of a shared machine falls on both alike.
// The time is the session's echo; `bare_ns` is the reference's echo in the same run, per iteration.
void BM_SessionEcho(benchmark::State& state) {
    const Bytes payload = Payload(static_cast<std::size_t>(state.range(0)));
    EchoPeer peer;
    if (!peer.Start()) return state.SkipWithError("cannot listen");
    Frames frames;
    SessionEcho session(frames);
    BareEcho bare(frames);
    if (!session.Open(peer) || !bare.Open(peer)) return state.SkipWithError("no connection");
    for (int i = 0; i < kWarmUpEchoes; ++i) {
        session.Echo(payload);
        bare.Echo(payload);
    }
    using Clock = std::chrono::steady_clock;
    const auto timed = [&](auto& stack) {
        const auto start = Clock::now();
        stack.Echo(payload);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double bareSeconds = 0;
    bool sessionFirst = true;
    for (auto _ : state) {
        double sessionSeconds = 0;
        if (sessionFirst) {
            sessionSeconds = timed(session);
            bareSeconds += timed(bare);
        } else {
            bareSeconds += timed(bare);
            sessionSeconds = timed(session);
        }
        sessionFirst = !sessionFirst;
        state.SetIterationTime(sessionSeconds);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
    state.counters["bare_ns"] = benchmark::Counter(bareSeconds * 1e9, benchmark::Counter::kAvgIterations);
}

// The reference alone, without the session stack in the process: its own floor, and what to profile.
void BM_BareWebSocketEcho(benchmark::State& state) {
    const Bytes payload = Payload(static_cast<std::size_t>(state.range(0)));
    EchoPeer peer;
    if (!peer.Start()) return state.SkipWithError("cannot listen");
    Frames frames;
    BareEcho bare(frames);
    if (!bare.Open(peer)) return state.SkipWithError("no connection");
    for (int i = 0; i < kWarmUpEchoes; ++i)
        bare.Echo(payload);
    for (auto _ : state)
        bare.Echo(payload);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
}

BENCHMARK(BM_SessionEcho)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->UseManualTime();
BENCHMARK(BM_BareWebSocketEcho)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->UseRealTime();

}  // namespace
