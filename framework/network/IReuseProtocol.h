// What the transport asks of a session protocol.
#pragma once

#include <optional>

#include "framework/network/Event.h"

namespace Vorlin::Network {

class IReuseProtocol {
public:
    virtual ~IReuseProtocol() = default;

    /// The handshake of the current connection was accepted, so data may be sent.
    virtual bool Handshaked() const = 0;
    /// The socket opened (true) or closed (false).
    virtual void OnConnected(bool succ) = 0;
    /// Outgoing plaintext in, the bytes to put on the socket out (the same buffer where the protocol can
    /// work in place).
    virtual Bytes ProcessSendData(Bytes buff) = 0;
    /// Socket bytes in, plaintext out; none when nothing is to be delivered yet.
    virtual std::optional<Bytes> ProcessRecvData(Bytes buff) = 0;
};

}  // namespace Vorlin::Network
