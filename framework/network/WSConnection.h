// The transport's socket: a WebSocket client from engine/net.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/network/Connection.h"

namespace engine {
class WebSocket;
}

namespace Vorlin::Network {

/// One current WebSocket client at a time. Connecting again closes and detaches the previous client, and
/// only the current client's notices become events: a replaced or closed client's close and error notices
/// are logged and nothing else. Main thread only (the engine raises the notices there).
class WSConnection final : public Connection {
public:
    WSConnection();
    ~WSConnection() override;
    WSConnection(const WSConnection&) = delete;
    WSConnection& operator=(const WSConnection&) = delete;

    /// The current client exists and is open.
    bool Connected() const override;
    /// Replaces the current client by a new one opening `address` (ws:// or wss:// URL).
    void Connect(const std::string& address) override;
    /// Closes the current client (also one still opening) and raises kDisconnected, open or not.
    void Disconnect() override;
    /// One binary message; kWriteCompleted is raised at once when it was queued.
    bool Send(Bytes buff) override;

    /// Closes the client; the connection is not used again. Idempotent; the destructor calls it.
    void Dispose();
    void Close() { Dispose(); }

private:
    void ConnectWS(const std::string& address);
    /// Closes and forgets the current client, then raises kDisconnected.
    void CloseClient();
    /// Moves the current client out of the way without an event: still opening or open, it is closed and
    /// kept until its close notice arrives; already closed, it is dropped.
    void RetireClient();
    void DropRetired(const engine::WebSocket* ws);

    std::unique_ptr<engine::WebSocket> client_;
    std::vector<std::unique_ptr<engine::WebSocket>> retired_;
    bool disposed_ = false;
};

}  // namespace Vorlin::Network
