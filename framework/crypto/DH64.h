// 64-bit Diffie-Hellman key agreement for the game-server session.
#pragma once

#include <cstdint>

namespace Vorlin::Crypto {

/// Key agreement over the prime 2^64 - 59 with generator 5. Keys, public values and secrets are plain
/// unsigned 64-bit integers; on the wire they travel as 8 bytes, least significant first. Stateless.
class DH64 {
public:
    static constexpr std::uint64_t p = 18446744073709551557ull;  // 2^64 - 59
    static constexpr std::uint64_t g = 5;

    /// a * b mod p. Exact for any a, b; the session only passes values below p.
    static std::uint64_t MulModP(std::uint64_t a, std::uint64_t b);
    /// a^b mod p by square-and-multiply. b = 0 gives 1 (the session never passes it).
    static std::uint64_t PowModP(std::uint64_t a, std::uint64_t b);
    /// a^b mod p with the peer-facing guards: throws std::invalid_argument("must great than zero") for
    /// a zero base or exponent; a base above p is first reduced by p.
    static std::uint64_t SafePowModP(std::uint64_t a, std::uint64_t b);

    /// A fresh private key from the system's secure random source, always in [2, p - 2] so that
    /// PublicKey never fails on it. Throws std::system_error if the random source fails.
    static std::uint64_t PrivateKey();
    /// g^privKey mod p.
    static std::uint64_t PublicKey(std::uint64_t privKey);
    /// The shared secret: pubKey^privKey mod p, pubKey being the peer's public value.
    static std::uint64_t Secret(std::uint64_t privKey, std::uint64_t pubKey);
};

}  // namespace Vorlin::Crypto
