/*
 * The constructor shuffles the 256 byte values by the key; XORKeyStream walks that table, shuffles
 * it further and keeps its two indices between calls. Splitting data over several calls therefore
 * gives the same bytes as one call.
 */
#include "framework/crypto/RC4.h"

#include <stdexcept>
#include <utility>

namespace Vorlin::Crypto {

RC4::RC4(std::span<const std::uint8_t> key) {
    if (key.empty()) throw std::invalid_argument("RC4 key must not be empty");
    for (int k = 0; k < 256; ++k)
        s[k] = static_cast<std::uint8_t>(k);
    std::uint8_t j = 0;
    for (std::size_t k = 0; k < 256; ++k) {
        // A short key repeats: with 3 bytes, k = 3 uses key[0] again.
        j = static_cast<std::uint8_t>(j + s[k] + key[k % key.size()]);
        std::swap(s[k], s[j]);
    }
}

std::vector<std::uint8_t> RC4::XORKeyStream(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out(data.size());
    XORKeyStream(data, out);
    return out;
}

void RC4::XORKeyStream(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
    if (out.size() != data.size()) throw std::invalid_argument("RC4 output size differs from input size");
    // Work on locals so the compiler keeps the indices in registers across the loop.
    std::uint8_t i = m;
    std::uint8_t j = n;
    for (std::size_t k = 0; k < data.size(); ++k) {
        i = static_cast<std::uint8_t>(i + 1);
        const std::uint8_t si = s[i];
        j = static_cast<std::uint8_t>(j + si);
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        // The index wraps at 256, so 200 + 100 picks s[44]. data[k] is read before out[k] is
        // written, which lets both be one buffer.
        out[k] = static_cast<std::uint8_t>(data[k] ^ s[static_cast<std::uint8_t>(si + sj)]);
    }
    m = i;
    n = j;
}

}  // namespace Vorlin::Crypto
