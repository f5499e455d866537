// Echo through the session stack (transport, protocol, RC4 both ways, the game server's cipher) against the
// same echo over the bare WebSocket, in bytes per second of payload sent and received back.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Player.h"
#include "engine/net/NetworkPoll.h"
#include "engine/net/WebSocket.h"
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

// The reference: the same payload echoed by the plain peer over engine::WebSocket, polled as the frame
// loop polls it.
void BM_BareWebSocketEcho(benchmark::State& state) {
    const Bytes payload = Payload(static_cast<std::size_t>(state.range(0)));
    vtest::WebSocketPeer peer;
    if (!peer.Start()) return state.SkipWithError("cannot listen");
    engine::WebSocket ws(peer.Url());
    std::size_t back = 0;
    ws.OnMessage.Add([&](const Bytes& m) { back += m.size(); });
    ws.Connect();
    const auto open = [&] { return ws.GetState() == engine::WebSocket::State::Open; };
    if (!Wait(open, engine::PollNetwork)) return state.SkipWithError("not open");

    for (auto _ : state) {
        back = 0;
        ws.Send(payload);
        while (back < payload.size())
            engine::PollNetwork();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
}

BENCHMARK(BM_SessionEcho)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->UseRealTime();
BENCHMARK(BM_BareWebSocketEcho)->Arg(1 << 10)->Arg(16 << 10)->Arg(64 << 10)->Arg(256 << 10)->UseRealTime();

}  // namespace
