// The socket side of the transport: one connection, reporting what happened as a list of events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/network/Event.h"

namespace Vorlin::Network {

/// Base of the socket connections. The socket side appends events as they happen; the transport takes
/// them over whole once per frame. Main thread only.
class Connection {
public:
    virtual ~Connection() = default;

    /// The socket is open.
    virtual bool Connected() const = 0;
    /// Starts opening a socket to `address` (a URL for the WebSocket connection).
    virtual void Connect(const std::string& address) = 0;
    virtual void Disconnect() = 0;
    /// Sends one message; false (and nothing sent) when not connected.
    virtual bool Send(Bytes buff) = 0;

    /// kConnected when `connected`, else kDisconnected.
    void ConnectCompleted(bool connected);
    void ReuseFailed();
    /// kReadCompleted with a copy of `count` bytes of `buff` from `offset` (clamped to the buffer).
    void ReadCompleted(std::span<const std::uint8_t> buff, std::size_t offset, std::size_t count);
    /// kReadCompleted taking over a whole message without a copy.
    void ReadCompleted(Bytes message);
    void WriteCompleted();

    /// The events since the last call, oldest first; none when there are none.
    std::optional<std::vector<Event>> GetEventList();

protected:
    std::vector<Event> eventList_;
};

}  // namespace Vorlin::Network
