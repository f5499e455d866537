#include "framework/network/WSConnection.h"

#include <algorithm>
#include <utility>

#include "engine/net/WebSocket.h"
#include "framework/log/Log.h"

namespace Vorlin::Network {

using engine::WebSocket;

WSConnection::WSConnection() = default;

WSConnection::~WSConnection() {
    Dispose();
}

bool WSConnection::Connected() const {
    return client_ && client_->GetState() == WebSocket::State::Open;
}

void WSConnection::Connect(const std::string& address) {
    if (disposed_) return;
    ConnectWS(address);
}

void WSConnection::ConnectWS(const std::string& address) {
    // The old client's cipher stream is not the session's any more: were its data still delivered, it
    // would be deciphered with the live cipher state.
    RetireClient();
    client_ = std::make_unique<WebSocket>(address);
    const WebSocket* ws = client_.get();
    client_->OnOpen.Add([this, ws] {
        if (ws == client_.get()) ConnectCompleted(true);
    });
    client_->OnMessage.Add([this, ws](const Bytes& message) {
        if (ws == client_.get()) ReadCompleted(message, 0, message.size());
    });
    client_->OnClose.Add([this, ws](std::uint16_t code, const std::string& reason) {
        Log::Infof("websocket OnClose: {0}, {1}", code, reason);
        if (ws == client_.get()) {
            CloseClient();
        } else {
            DropRetired(ws);
        }
    });
    client_->OnError.Add([this, ws](const std::string& message) {
        Log::Infof("websocket onError: {0}, msg={1}", "WebSocketError", message);
        if (ws == client_.get()) CloseClient();
    });
    client_->Connect();
}

void WSConnection::Disconnect() {
    CloseClient();
}

bool WSConnection::Send(Bytes buff) {
    if (!Connected()) return false;
    client_->Send(std::move(buff));
    WriteCompleted();
    return true;
}

void WSConnection::CloseClient() {
    RetireClient();
    ConnectCompleted(false);
}

void WSConnection::RetireClient() {
    if (!client_) return;
    auto ws = std::move(client_);
    const auto state = ws->GetState();
    if (state == WebSocket::State::Closed)
        return;  // nothing more can come from it (the engine allows
                 // destroying a socket inside its own notice)
    if (state != WebSocket::State::Closing) ws->Close();
    retired_.push_back(std::move(ws));  // until its close notice, which is only logged
}

void WSConnection::DropRetired(const WebSocket* ws) {
    std::erase_if(retired_, [ws](const std::unique_ptr<WebSocket>& r) { return r.get() == ws; });
}

void WSConnection::Dispose() {
    if (disposed_) return;
    disposed_ = true;
    CloseClient();
    // Destroying a client detaches it; an open one is closed in the background.
    retired_.clear();
    eventList_.clear();
}

}  // namespace Vorlin::Network
