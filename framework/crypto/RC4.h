// The RC4 stream cipher: the session's two directions and the package scrambling each key one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace Vorlin::Crypto {

/// One running RC4 key stream (no bytes dropped at the start). Every call advances the stream, so one
/// object serves one direction only; not for sharing between threads.
class RC4 {
public:
    /// Runs the key schedule. Throws std::invalid_argument for an empty key; bytes past the 256th do
    /// not take part in the schedule.
    explicit RC4(std::span<const std::uint8_t> key);

    /// A new array: data XOR the next data.size() key-stream bytes. Encrypts and decrypts alike.
    std::vector<std::uint8_t> XORKeyStream(std::span<const std::uint8_t> data);
    /// The same into out (out.size() must equal data.size(); out may be data itself). Throws
    /// std::invalid_argument on a size mismatch before touching the stream.
    void XORKeyStream(std::span<const std::uint8_t> data, std::span<std::uint8_t> out);

private:
    std::array<std::uint8_t, 256> s{};
    std::uint8_t m = 0;
    std::uint8_t n = 0;
};

}  // namespace Vorlin::Crypto
