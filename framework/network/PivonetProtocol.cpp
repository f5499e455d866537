/*
 * Sets up or resumes an enciphered session when the socket opens, then passes data through one RC4
 * stream per direction. OnConnected sends the request that handshakeType_ calls for;
 * ProcessRecvData gathers bytes until the reply is whole, has it judged, and after acceptance only
 * deciphers. Cipher states, byte counts and the send cache outlive a closed socket, because a
 * resume relies on both ends agreeing on their place in each stream. Reset is the one way back to
 * a new session, and it follows a failed request or a refused reply.
 */
#include "framework/network/PivonetProtocol.h"

#include <nettle/base64.h>

#include <exception>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/core/Format.h"
#include "framework/crypto/DH64.h"
#include "framework/io/Hash.h"
#include "framework/log/Log.h"

namespace Vorlin::Network {

namespace {

using Crypto::DH64;

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    // The raw encoder writes no terminating zero, so this is the exact length: 8 bytes give 12
    // characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

// Standard alphabet with "=" padding; anything else (or a bad padding) answers none.
std::optional<Bytes> Base64Decode(std::string_view text) {
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    Bytes out(BASE64_DECODE_LENGTH(text.size()));
    // Goes in as the room in out and comes back as the number of bytes written, which is why out
    // is cut to n afterwards.
    std::size_t n = out.size();
    if (!base64_decode_update(&ctx, &n, out.data(), text.size(), text.data()) || !base64_decode_final(&ctx)) {
        return std::nullopt;
    }
    out.resize(n);
    return out;
}

constexpr std::string_view kSpace = " \t\n\v\f\r";

std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(kSpace);
    // For blank text, substr would get a position past the end and throw.
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// A decimal integer of type T with white space around it and an optional sign; none when it is not one
// or does not fit.
template <typename T>
std::optional<T> ParseInteger(std::string_view s) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return std::nullopt;
    using U = std::make_unsigned_t<T>;
    U limit = std::numeric_limits<T>::max();
    // A signed type reaches one further below zero than above it, so 32 bits allow 2147483648
    // after a minus. An unsigned type accepts no negative number but -0.
    if (negative) limit = std::is_signed_v<T> ? static_cast<U>(limit + 1u) : 0u;
    U magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        const U digit = static_cast<U>(c - '0');
        // Tested before multiplying, so magnitude cannot wrap. For a 32-bit signed type at
        // 214748364, the digit 7 passes, as (2147483647 - 7) / 10 is 214748364; the digit 8 gives
        // 214748363 and is refused.
        if (digit > limit || magnitude > (limit - digit) / 10) return std::nullopt;
        magnitude = static_cast<U>(magnitude * 10 + digit);
    }
    // Negating in the unsigned type avoids signed overflow at the lowest value.
    return static_cast<T>(negative ? static_cast<U>(U{0} - magnitude) : magnitude);
}

// Empty parts are kept: text without a separator gives one part, and a separator at the end adds
// an empty one. The parts are views into s, so its characters must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find(sep);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

// Needs at least 8 bytes and ignores those after the eighth. It starts from the last, highest
// byte, so 02 01 and six zeros give 258.
std::uint64_t ReadLeu64(std::span<const std::uint8_t> b) {
    std::uint64_t v = 0;
    for (int k = 7; k >= 0; --k)
        v = (v << 8) | b[static_cast<std::size_t>(k)];
    return v;
}

}  // namespace

// The sender and callbacks may be empty: sending then fails, and a missing callback is skipped.
PivonetProtocol::PivonetProtocol(std::size_t bufferSize, Sender sender, Action onReuseFail,
                                 Action onNewRefused)
    : sendCache_(bufferSize),
      sender_(std::move(sender)),
      onReuseFail_(std::move(onReuseFail)),
      onNewRefused_(std::move(onNewRefused)) {}

void PivonetProtocol::OnConnected(bool connected) {
    // Both flags describe a single socket, so opening and closing both clear them.
    handshaked_ = false;
    interrupted_ = false;
    if (!connected) return;
    // Part of a reply left over from the last socket would be read as the start of the new one.
    recvStream_.clear();
    const bool sent = handshakeType_ == HandshakeType::kNew ? SendNewReq() : SendReuseReq();
    if (!sent) Reset();
}

Bytes PivonetProtocol::ProcessSendData(Bytes buff) {
    if (!encodeCipher_) {
        // Without a session there is no key, and nothing may leave in the clear.
        Log::Error("PivonetProtocol: data to send before a session exists, dropped", buff.size(), "bytes");
        return {};
    }
    // The cache gets cipher bytes, not plaintext, because the key stream has moved on and a resend
    // must repeat exactly what was first produced. sendBytes_ and the cache must advance by the
    // same bytes, as HandleReuseResp uses the count to find how far back to reach.
    encodeCipher_->XORKeyStream(buff, buff);
    sendBytes_ += static_cast<std::int64_t>(buff.size());
    sendCache_.Write(buff);
    return buff;
}

// Each payload byte must pass here once and in order, as recvBytes_ is what the next resume
// reports to the server. Needs decodeCipher_, which an accepted new session sets.
void PivonetProtocol::Decipher(Bytes& data) {
    recvBytes_ += static_cast<std::int64_t>(data.size());
    decodeCipher_->XORKeyStream(data, data);
}

std::optional<Bytes> PivonetProtocol::ProcessRecvData(Bytes buff) {
    if (handshaked_) {
        Decipher(buff);
        return buff;
    }
    // The rest of a socket that closed during a resume: the server sends it again after the next one.
    if (interrupted_) return std::nullopt;
    recvStream_.insert(recvStream_.end(), buff.begin(), buff.end());
    if (recvStream_.size() < kPacketHeaderSize) return std::nullopt;
    // Big-endian: the bytes 1 and 2 mean 258. At least two bytes are present here, so taking the
    // header off the size below cannot wrap.
    const std::size_t length = (std::size_t{recvStream_[0]} << 8) | recvStream_[1];
    if (recvStream_.size() - kPacketHeaderSize < length) return std::nullopt;

    const std::string body(recvStream_.begin() + kPacketHeaderSize,
                           recvStream_.begin() + static_cast<std::ptrdiff_t>(kPacketHeaderSize + length));
    if (handshakeType_ == HandshakeType::kNew) {
        if (!HandleNewResp(body)) {
            // Reset runs before the callback, here and for a refused resume, so a connect made
            // from it asks for a new session.
            Reset();
            if (onNewRefused_) onNewRefused_();
            return std::nullopt;
        }
    } else {
        switch (HandleReuseResp(body)) {
            case ReuseResult::kAccepted:
                break;
            case ReuseResult::kRefused:
                Reset();
                if (onReuseFail_) onReuseFail_();
                return std::nullopt;
            case ReuseResult::kInterrupted:
                // Payload dropped here was never added to recvBytes_, so the next resume request
                // still reports it as not received.
                recvStream_.clear();
                interrupted_ = true;
                return std::nullopt;
        }
    }

    handshaked_ = true;
    // Bytes behind the reply are already payload: 10 bytes with a 5-byte body leave 3. They must
    // be deciphered before the next read to keep the stream in step.
    Bytes rest(recvStream_.begin() + static_cast<std::ptrdiff_t>(kPacketHeaderSize + length),
               recvStream_.end());
    recvStream_.clear();
    if (rest.empty()) return std::nullopt;
    Decipher(rest);
    return rest;
}

// Clears everything tied to the session but keeps the sender and callbacks, so the object can
// serve the next connect. Counts, cache and ciphers must go together, since cached bytes belong to
// the old key stream.
void PivonetProtocol::Reset() {
    handshakeType_ = HandshakeType::kNew;
    handshakeCount_ = 0;
    privKey_ = 0;
    session_ = 0;
    secret_.fill(0);
    encodeCipher_.reset();
    decodeCipher_.reset();
    sendBytes_ = 0;
    recvBytes_ = 0;
    sendCache_.Clear();
    recvStream_.clear();
    handshaked_ = false;
    interrupted_ = false;
}

bool PivonetProtocol::SendPacket(std::string_view body) {
    // The length field has two bytes, so a body over 65535 cannot be framed.
    if (body.size() > 0xFFFF || !sender_) return false;
    Bytes packet(kPacketHeaderSize + body.size());
    packet[0] = static_cast<std::uint8_t>(body.size() >> 8);
    packet[1] = static_cast<std::uint8_t>(body.size());
    std::copy(body.begin(), body.end(), packet.begin() + kPacketHeaderSize);
    return sender_(std::move(packet));
}

bool PivonetProtocol::SendNewReq() {
    std::uint64_t pub = 0;
    try {
        // Kept until the reply arrives, when HandleNewResp combines it with the server's public
        // value.
        privKey_ = DH64::PrivateKey();
        pub = DH64::PublicKey(privKey_);
    } catch (const std::exception& e) {
        Log::Error("PivonetProtocol: no key for a new session:", e.what());
        return false;
    }
    return SendPacket("0\n" + Base64Encode(ToLeu64(pub)));
}

bool PivonetProtocol::HandleNewResp(std::string_view resp) {
    const auto parts = Split(resp, '\n');
    // Each test runs only if those before it passed, so ReadLeu64 gets at least 8 bytes here. why
    // holds the first failure.
    const char* why = nullptr;
    std::optional<std::uint64_t> id;
    std::optional<Bytes> pubBytes;
    std::uint64_t pub = 0;
    if (parts.size() != 2) {
        why = "not two lines";
    } else if (!(id = ParseInteger<std::uint64_t>(parts[0]))) {
        why = "bad session id";
    } else if (!(pubBytes = Base64Decode(Trim(parts[1]))) || pubBytes->size() < 8) {
        why = "bad public value";
    } else if (pub = ReadLeu64(*pubBytes), pub < 2 || pub > DH64::p - 2) {
        // 0 has no secret at all; 1 and p - 1 give a secret anyone can guess.
        why = "public value out of range";
    }
    if (why) {
        Log::Warn("PivonetProtocol: new session refused:", why);
        return false;
    }
    std::uint64_t secret = 0;
    try {
        secret = DH64::Secret(privKey_, pub);
    } catch (const std::exception& e) {
        Log::Warn("PivonetProtocol: new session refused:", e.what());
        return false;
    }
    // Session state is written only once every check has passed; the private value has done its
    // work and is wiped.
    privKey_ = 0;
    session_ = *id;
    secret_ = ToLeu64(secret);
    // Both ciphers start from the same key and then advance separately. A resume must not build
    // them again, or they would fall back to the start of the stream.
    encodeCipher_.emplace(NewRC4Cipher(secret_));
    decodeCipher_.emplace(NewRC4Cipher(secret_));
    handshakeType_ = HandshakeType::kReuse;
    return true;
}

bool PivonetProtocol::SendReuseReq() {
    // Counting first makes the text, and with it the proof, change with each attempt; the first
    // resume sends 1.
    ++handshakeCount_;
    const std::string text = Format("{0}\n{1}\n{2}\n", session_, handshakeCount_, recvBytes_);
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    // The digest covers the text including its last line break, exactly as it is sent ahead of the
    // proof.
    const auto digest = Hash(std::span<const std::uint8_t>(p, text.size()));
    const auto proof = HMAC(digest, secret_);
    return SendPacket(text + Base64Encode(proof));
}

PivonetProtocol::ReuseResult PivonetProtocol::HandleReuseResp(std::string_view resp) {
    const auto parts = Split(resp, '\n');
    std::optional<std::int64_t> received;
    std::optional<std::int32_t> status;
    if (parts.size() != 2 || !(received = ParseInteger<std::int64_t>(parts[0])) ||
        !(status = ParseInteger<std::int32_t>(parts[1]))) {
        Log::Warn("PivonetProtocol: resume refused: malformed reply");
        return ReuseResult::kRefused;
    }
    if (*status != 200) {
        Log::Warn("PivonetProtocol: resume refused: status", *status);
        return ReuseResult::kRefused;
    }
    // Ruling out counts outside 0 to sendBytes_ keeps the subtraction below from going negative.
    // With 1000 bytes sent and 900 received, missing is 100.
    if (*received > sendBytes_ || *received < 0) {
        Log::Warnf("PivonetProtocol: resume refused: server has {0} of the {1} bytes sent", *received,
                   sendBytes_);
        return ReuseResult::kRefused;
    }
    const auto missing = static_cast<std::size_t>(sendBytes_ - *received);
    if (missing == 0) return ReuseResult::kAccepted;
    // Older bytes have been overwritten in the ring, and resuming without them would leave a gap
    // in the stream.
    if (missing > sendCache_.Length()) {
        Log::Warnf("PivonetProtocol: resume refused: {0} bytes to send again, {1} kept", missing,
                   sendCache_.Length());
        return ReuseResult::kRefused;
    }
    if (!sender_) {
        Log::Warn("PivonetProtocol: resume refused: the missing bytes could not be sent again");
        return ReuseResult::kRefused;
    }
    // The sender fails only when the socket has closed (a server may cut right after accepting). The
    // server still holds the session, so it is kept, counts and cache too, for the next connect to resume.
    if (!sender_(*sendCache_.Read(missing))) {
        Log::Warnf(
            "PivonetProtocol: resume interrupted: the socket closed before {0} bytes were sent again; "
            "the session is kept",
            missing);
        return ReuseResult::kInterrupted;
    }
    return ReuseResult::kAccepted;
}

std::array<std::uint8_t, 8> PivonetProtocol::Hash(std::span<const std::uint8_t> buff) {
    // Both sums rely on 32-bit wrap-around. For the single byte 97, h1 is 5381 * 33 + 97 = 177670,
    // stored as 06 B6 02 00.
    std::uint32_t h1 = 5381;
    std::uint32_t h2 = 1315423911u;
    for (std::uint8_t c : buff) {
        h1 = h1 * 33u + c;
        h2 ^= (h2 << 5) + c + (h2 >> 2);
    }
    std::array<std::uint8_t, 8> out{};
    for (int k = 0; k < 4; ++k) {
        out[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(h1 >> (8 * k));
        out[static_cast<std::size_t>(k + 4)] = static_cast<std::uint8_t>(h2 >> (8 * k));
    }
    return out;
}

// The order of the arguments matters: SendReuseReq passes the text digest first, NewRC4Cipher the
// secret first.
std::array<std::uint8_t, 8> PivonetProtocol::HMAC(std::span<const std::uint8_t, 8> x,
                                                  std::span<const std::uint8_t, 8> y) {
    std::array<std::uint8_t, 48> block{};
    for (std::size_t k = 0; k < 48; k += 16) {
        std::copy(x.begin(), x.end(), block.begin() + static_cast<std::ptrdiff_t>(k));
        std::copy(y.begin(), y.end(), block.begin() + static_cast<std::ptrdiff_t>(k + 8));
    }
    const auto d = Vorlin::Hash::MD5Digest(block);
    std::array<std::uint8_t, 8> out{};
    for (std::size_t k = 0; k < 8; ++k)
        out[k] = static_cast<std::uint8_t>(d[k] ^ d[k + 8]);
    return out;
}

// Shifting gives the same bytes on any machine and undoes ReadLeu64: 258 becomes 02 01 and six
// zeros.
std::array<std::uint8_t, 8> PivonetProtocol::ToLeu64(std::uint64_t v) {
    std::array<std::uint8_t, 8> out{};
    for (std::size_t k = 0; k < 8; ++k)
        out[k] = static_cast<std::uint8_t>(v >> (8 * k));
    return out;
}

// Stretches the 8-byte secret to a 32-byte key from four digests over the counters 0 to 3, placed
// at offsets 0, 8, 16 and 24.
Crypto::RC4 PivonetProtocol::NewRC4Cipher(std::span<const std::uint8_t, 8> secret) {
    std::array<std::uint8_t, 32> key{};
    for (std::uint64_t i = 0; i < 4; ++i) {
        const auto part = HMAC(secret, ToLeu64(i));
        std::copy(part.begin(), part.end(), key.begin() + static_cast<std::ptrdiff_t>(8 * i));
    }
    return Crypto::RC4(key);
}

}  // namespace Vorlin::Network
