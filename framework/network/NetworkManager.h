// The scripts' one door to the game server.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/script/LuaRef.h"
#include "framework/core/SingletonBehaviour.h"

namespace Vorlin {

namespace Network {
class Transport;
}

/// Owns one transport, turns the scripts' calls into its requests and, once per frame, hands its events
/// to `LuaDispatch`: true (the socket opened; sends may be queued at once), false (it closed, failed or
/// was closed), nil (the server refused the session resume; the next connect starts a new session), or
/// a byte string of received plaintext. Framing, login, heartbeats and reconnecting are the scripts'.
class NetworkManager : public SingletonBehaviour<NetworkManager> {
public:
    static constexpr const char* kTypeName = "Vorlin.NetworkManager";

    NetworkManager();
    ~NetworkManager() override;

    /// The scripts' event callback. An error it raises is logged at Error and the next event still comes.
    engine::script::LuaRef LuaDispatch;

    /// Stores the address and queues a connect (a session resume once a session exists). `port` in
    /// 0..65535; 0 means `host` is used as it is, else the URL is "host:port". False (with an Error line)
    /// when the port is out of range or queuing failed; the outcome of connecting comes through LuaDispatch.
    bool Connect(const std::string& host, std::int64_t port);
    /// Connects again to the stored address, on the same transport (so the session is resumed).
    void Reconnect();
    void Disconnect();
    /// Queues bytes; they leave enciphered once the session handshake has completed.
    void Send(std::vector<std::uint8_t> buff);
    /// A new transport: the session, queued bytes and undelivered events are dropped, and LuaDispatch is
    /// cleared. No disconnect notice reaches the scripts.
    void Reset();

    /// The first IPv6 address of a host name, else its first address; none when it has none. Blocks while
    /// the name is resolved.
    static std::optional<std::string> GetIPAddress(const std::string& hostNameOrAddress);

    Network::Transport* GetTransport() const { return transport_.get(); }

protected:
    void OnAwake() override;
    void Update() override;

private:
    std::unique_ptr<Network::Transport> transport_;
    std::string addr_;
    std::uint16_t port_ = 0;
    std::uint64_t resets_ = 0;
};

}  // namespace Vorlin
