// The scripts' game-server traffic: requests carried out once per frame, events kept for the manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/network/Event.h"

namespace Vorlin {
class RoutineRunner;
}

namespace Vorlin::Network {

class Connection;
class PivonetProtocol;

/// Owns one WebSocket connection and one session protocol and works in a routine on the shared
/// `RoutineRunner`. Connect, Disconnect and Send only queue a request; each frame's run carries out the
/// batch set aside by the previous run (so a request runs in the second run after it was made, in order),
/// passes the socket's events through the protocol and sends every byte queued since the last message as
/// one enciphered message, with at most one message in flight. Main thread only.
class Transport {
public:
    /// The resend cache given to the session protocol, in bytes.
    static constexpr std::size_t kReuseBufferSize = 65536;

    enum class RequestType : std::int32_t { kReqConnect = 0, kReqDisconnect = 1, kReqSend = 2 };
    struct Request {
        RequestType type = RequestType::kReqSend;
        std::string addr;  // kReqConnect
        Bytes data;        // kReqSend
    };

    /// Starts the routine on RoutineRunner::Instance() (none without an engine player: then nothing runs).
    Transport();
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    void Connect(std::string addr);
    void Disconnect();
    void Send(Bytes data);

    /// The kept events in order, taken out; none when there are none.
    std::optional<std::vector<Event>> GetEventList();

    /// Stops the routine and closes the connection; events not yet taken are lost. Idempotent.
    void Dispose();
    void Close() { Dispose(); }

    const PivonetProtocol& Protocol() const { return *reuseProtocol_; }

private:
    engine::Routine Run();
    void RunOnce();
    void Dispatch(std::vector<Event>& events);
    void SendInternal();
    bool SendDirect(Bytes data);
    void StopReuse();

    std::deque<Request> requestList_;
    std::deque<Request> nextRequsetList_;
    std::vector<Event> eventList_;
    std::unique_ptr<Connection> connection_;
    std::unique_ptr<PivonetProtocol> reuseProtocol_;
    Bytes sendStream_;
    bool waitForSending_ = false;
    bool running_ = false;
    engine::Ref<RoutineRunner> runner_;
    engine::RoutineHandle routine_;
    bool disposed_ = false;
};

}  // namespace Vorlin::Network
