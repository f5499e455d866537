// One socket or session event, as the transport hands it to the network manager.
#pragma once

#include <cstdint>
#include <vector>

namespace Vorlin::Network {

using Bytes = std::vector<std::uint8_t>;

struct Event {
    enum class Type : std::int32_t {
        kConnected = 0,       ///< the socket opened
        kDisconnected = 1,    ///< the socket closed, failed or was closed
        kReuseFailed = 2,     ///< the server refused a session resume
        kReadCompleted = 3,   ///< bytes arrived (in `data`)
        kWriteCompleted = 4,  ///< a message was handed to the socket
    };

    Type type = Type::kConnected;
    /// The received bytes for kReadCompleted (ciphertext from the socket, plaintext once the protocol has
    /// seen it); empty for every other type.
    Bytes data;
};

}  // namespace Vorlin::Network
