// The game-server session protocol: key exchange or resume on every connect, then RC4 both ways.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/crypto/RC4.h"
#include "framework/network/IReuseProtocol.h"
#include "framework/network/RingBuffer.h"

namespace Vorlin::Network {

/// Handshake messages are a 2-byte big-endian body length and an ASCII body with "\n" between lines. The
/// first connect sends "0\n" + Base64(client public value) and receives "id\nBase64(server public value)";
/// every later connect resumes with "id\ncount\nreceived\n" + Base64(proof) and receives "received\nstatus".
/// After an accepted reply both directions are RC4 streams keyed from the shared secret, one running state
/// per direction that survives reconnects; the last bytes sent are kept so that a resume can send again
/// what the server lacks. Called from the transport's routine on the main thread only.
class PivonetProtocol final : public IReuseProtocol {
public:
    static constexpr std::size_t kPacketHeaderSize = 2;
    enum class HandshakeType : std::int32_t { kNew = 0, kReuse = 1 };

    /// Puts one message on the socket; false when it could not (the socket is closed).
    using Sender = std::function<bool(Bytes)>;
    using Action = std::function<void()>;

    /// `bufferSize`: the resend cache in bytes (the transport gives 65,536). `onReuseFail` runs when the
    /// server refuses a resume; `onNewRefused` when a new-session reply is refused (the transport closes
    /// the socket, so the scripts hear of it instead of waiting on a session that never comes).
    PivonetProtocol(std::size_t bufferSize, Sender sender, Action onReuseFail, Action onNewRefused = {});

    bool Handshaked() const override { return handshaked_; }
    /// Opened: sends the new-session or resume request (a failed send resets). Closed: keeps the session.
    void OnConnected(bool connected) override;
    /// Enciphers in place, counts and caches the bytes; the result has the plaintext's length.
    Bytes ProcessSendData(Bytes buff) override;
    std::optional<Bytes> ProcessRecvData(Bytes buff) override;
    /// Forgets the session: the next connect creates a new one.
    void Reset();

    HandshakeType HandshakeKind() const { return handshakeType_; }
    std::int32_t HandshakeCount() const { return handshakeCount_; }
    std::uint64_t SessionId() const { return session_; }
    /// Cipher bytes produced by ProcessSendData in this session (resends not counted again).
    std::int64_t SendBytes() const { return sendBytes_; }
    /// Cipher bytes received after the handshake replies in this session.
    std::int64_t RecvBytes() const { return recvBytes_; }

    /// The protocol's text digest: djb2 and the JS hash side by side, 4 little-endian bytes each.
    static std::array<std::uint8_t, 8> Hash(std::span<const std::uint8_t> buff);
    /// The protocol's keyed digest of two 8-byte values: MD5 of x,y,x,y,x,y folded to 8 bytes.
    static std::array<std::uint8_t, 8> HMAC(std::span<const std::uint8_t, 8> x,
                                            std::span<const std::uint8_t, 8> y);
    /// The 8 bytes of v, least significant first.
    static std::array<std::uint8_t, 8> ToLeu64(std::uint64_t v);

private:
    bool SendPacket(std::string_view body);
    bool SendNewReq();
    bool HandleNewResp(std::string_view resp);
    bool SendReuseReq();
    /// kInterrupted: the reply was accepted but the resend failed because the socket closed.
    enum class ReuseResult { kAccepted, kRefused, kInterrupted };
    ReuseResult HandleReuseResp(std::string_view resp);
    static Crypto::RC4 NewRC4Cipher(std::span<const std::uint8_t, 8> secret);
    /// Deciphers in place and counts the bytes as received.
    void Decipher(Bytes& data);

    HandshakeType handshakeType_ = HandshakeType::kNew;
    std::int32_t handshakeCount_ = 0;
    std::uint64_t privKey_ = 0;
    std::uint64_t session_ = 0;
    std::array<std::uint8_t, 8> secret_{};
    std::optional<Crypto::RC4> encodeCipher_;
    std::optional<Crypto::RC4> decodeCipher_;
    std::int64_t sendBytes_ = 0;
    std::int64_t recvBytes_ = 0;
    RingBuffer sendCache_;
    Bytes recvStream_;
    Sender sender_;
    Action onReuseFail_;
    Action onNewRefused_;
    bool handshaked_ = false;
    bool interrupted_ = false;  // a resume met a closed socket: ignore that socket's remaining bytes
};

}  // namespace Vorlin::Network
