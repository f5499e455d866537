// A pass-through session protocol: no handshake, no cipher.
#pragma once

#include "framework/network/IReuseProtocol.h"

namespace Vorlin::Network {

/// For servers that speak the plain byte stream. The transport does not use it.
class NoReuseProtocol final : public IReuseProtocol {
public:
    bool Handshaked() const override { return true; }
    void OnConnected(bool) override {}
    Bytes ProcessSendData(Bytes buff) override { return buff; }
    std::optional<Bytes> ProcessRecvData(Bytes buff) override { return buff; }
};

}  // namespace Vorlin::Network
