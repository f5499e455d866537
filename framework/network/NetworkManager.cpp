/*
 * Passes the scripts' requests to a transport and the transport's events back to one script
 * callback. OnAwake builds the first transport through Reset; Connect stores the address and goes
 * on through Reconnect, which can then be repeated without it. Update takes the waiting events and
 * delivers them in order. As a callback may itself call Reset, a count of resets tells Update that
 * the transport it was serving is gone.
 */
#include "framework/network/NetworkManager.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <exception>
#include <string_view>
#include <utility>

#include "framework/core/Format.h"
#include "framework/log/Log.h"
#include "framework/network/Transport.h"

namespace Vorlin {

using Network::Event;

// Constructor and destructor are defined here because the header only declares Transport, and
// unique_ptr needs the whole type to delete it.
NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

void NetworkManager::OnAwake() {
    Reset();
}

bool NetworkManager::Connect(const std::string& host, std::int64_t port) {
    try {
        if (port < 0 || port > 65535) {
            Log::Error("NetworkManager.Connect: port out of range:", port);
            return false;
        }
        // Stored only after the range check, so a refused port leaves the earlier address in place
        // for Reconnect.
        addr_ = host;
        port_ = static_cast<std::uint16_t>(port);
        Reconnect();
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return false;
    }
}

void NetworkManager::Reconnect() {
    if (!transport_) return;
    transport_->Connect(port_ != 0 ? Format("{0}:{1}", addr_, port_) : addr_);
}

void NetworkManager::Disconnect() {
    Log::Warn("Disconnect");
    if (transport_) transport_->Disconnect();
}

void NetworkManager::Send(std::vector<std::uint8_t> buff) {
    if (transport_) transport_->Send(std::move(buff));
}

void NetworkManager::Reset() {
    if (transport_) transport_->Dispose();
    transport_.reset();
    transport_ = std::make_unique<Network::Transport>();
    // Tells an Update loop further up the call stack to stop delivering.
    ++resets_;
    LuaDispatch = {};
}

void NetworkManager::Update() {
    if (!transport_) return;
    auto events = transport_->GetEventList();
    if (!events) return;
    const std::uint64_t generation = resets_;
    for (const Event& e : *events) {
        // A callback that reset the manager dropped the events still undelivered with the old transport.
        if (resets_ != generation) return;
        // Skipped before the callback test, so a finished write is not logged as a lost event.
        if (e.type == Event::Type::kWriteCompleted) continue;
        // Tested for each event, since a callback may clear LuaDispatch halfway through the list.
        if (LuaDispatch.IsNil()) {
            Log::Error("NetworkManager: LuaDispatch is not set, event lost");
            continue;
        }
        // The call goes through a local reference, because the script may assign LuaDispatch while
        // it runs.
        const engine::script::LuaRef dispatch = LuaDispatch;
        try {
            switch (e.type) {
                case Event::Type::kConnected:
                    dispatch.Call({true}, 0);
                    break;
                case Event::Type::kDisconnected:
                    dispatch.Call({false}, 0);
                    break;
                case Event::Type::kReuseFailed:
                    dispatch.Call({nullptr}, 0);
                    break;
                case Event::Type::kReadCompleted:
                    // The explicit size keeps zero bytes in the data from ending the string early.
                    dispatch.Call(
                        {std::string_view(reinterpret_cast<const char*>(e.data.data()), e.data.size())}, 0);
                    break;
                case Event::Type::kWriteCompleted:
                    break;
            }
        } catch (const std::exception& error) {
            Log::Error(error.what());
        }
    }
}

std::optional<std::string> NetworkManager::GetIPAddress(const std::string& hostNameOrAddress) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(hostNameOrAddress.c_str(), nullptr, &hints, &list) != 0 || !list) return std::nullopt;
    // The first entry stands unless the loop finds an IPv6 one.
    const addrinfo* pick = list;
    for (const addrinfo* a = list; a; a = a->ai_next) {
        if (a->ai_family == AF_INET6) {
            pick = a;
            break;
        }
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* where =
        pick->ai_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(pick->ai_addr)->sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(pick->ai_addr)->sin_addr);
    const bool ok = inet_ntop(pick->ai_family, where, text, sizeof text) != nullptr;
    // Freed only after the conversion, because pick points into the list.
    freeaddrinfo(list);
    if (!ok) return std::nullopt;
    return std::string(text);
}

}  // namespace Vorlin
