// Echo through the session stack (transport, protocol, RC4 both ways, the game server's cipher) against the
// same echo over the bare WebSocket with the same cipher work on both ends, in bytes per second of payload
// sent and received back. The ratio is the client's own overhead: requests, frames, protocol and copies.
#include <benchmark/benchmark.h>
#include <openssl/rc4.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Player.h"
#include "engine/net/NetworkPoll.h"
#include "engine/net/WebSocket.h"
#include "framework/crypto/RC4.h"
#include "framework/network/PivonetProtocol.h"
#include "framework/network/Transport.h"
#include "peers/GameServerPeer.h"
#include "peers/WebSocketPeer.h"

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

Bytes Payload(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return b;
}

// Frames are stepped as fast as they go: the transport sends once per frame, so this is the stack's own
// pace with one message in flight, not a frame rate.
void BM_SessionEcho(benchmark::State& state) {
    const Bytes payload = Payload(static_cast<std::size_t>(state.range(0)));
    vtest::GameServerPeer peer;
    if (!peer.Start()) return state.SkipWithError("cannot listen");
    engine::Player player;
    Vorlin::Network::Transport transport;
    transport.Connect(peer.Url());
    const auto step = [&] { player.Step(1.f / 60); };
    if (!Wait([&] { return transport.Protocol().Handshaked(); }, step))
        return state.SkipWithError("no session");
    transport.GetEventList();

    for (auto _ : state) {
        transport.Send(payload);
        std::size_t back = 0;
        while (back < payload.size()) {
            step();
            if (auto events = transport.GetEventList()) {
                for (const auto& e : *events)
                    back += e.data.size();
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
}

const Bytes kReferenceKey = {3, 1, 4, 1, 5, 9, 2, 6};

// The game server's share of the cipher work with the same library: each message deciphered, its echo
// enciphered with the other direction's stream.
class CipherEchoPeer : public vtest::WebSocketPeer {
public:
    CipherEchoPeer() {
        RC4_set_key(&m_dec, static_cast<int>(kReferenceKey.size()), kReferenceKey.data());
        RC4_set_key(&m_enc, static_cast<int>(kReferenceKey.size()), kReferenceKey.data());
    }
    ~CipherEchoPeer() override { Stop(); }

protected:
    void OnMessage(const SessionPtr& session, Bytes data, bool) override {
        Bytes plain(data.size());
        RC4(&m_dec, data.size(), data.data(), plain.data());
        Bytes cipher(plain.size());
        RC4(&m_enc, plain.size(), plain.data(), cipher.data());
        session->Send(std::move(cipher));
    }

private:
    RC4_KEY m_dec{}, m_enc{};
};

// The reference: the same payload enciphered with the client's RC4, echoed by a peer doing the server's
// cipher work over engine::WebSocket, and deciphered on arrival; polled as the frame loop polls it.
void BM_BareWebSocketEcho(benchmark::State& state) {
    const Bytes payload = Payload(static_cast<std::size_t>(state.range(0)));
    CipherEchoPeer peer;
    if (!peer.Start()) return state.SkipWithError("cannot listen");
    engine::WebSocket ws(peer.Url());
    Vorlin::Crypto::RC4 encode(kReferenceKey), decode(kReferenceKey);
    std::size_t back = 0;
    ws.OnMessage.Add([&](const Bytes& m) {
        Bytes plain(m);
        decode.XORKeyStream(plain, plain);
        back += plain.size();
        benchmark::DoNotOptimize(plain.data());
    });
    ws.Connect();
    const auto open = [&] { return ws.GetState() == engine::WebSocket::State::Open; };
    if (!Wait(open, engine::PollNetwork)) return state.SkipWithError("not open");

    for (auto _ : state) {
        back = 0;
        ws.Send(encode.XORKeyStream(payload));
        while (back < payload.size())
            engine::PollNetwork();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
}

BENCHMARK(BM_SessionEcho)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->UseRealTime();
BENCHMARK(BM_BareWebSocketEcho)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->UseRealTime();

}  // namespace
