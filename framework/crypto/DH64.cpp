#include "framework/crypto/DH64.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace Vorlin::Crypto {

std::uint64_t DH64::MulModP(std::uint64_t a, std::uint64_t b) {
    // The 128-bit product gives the same residue as a bitwise double-and-add, an order of magnitude
    // faster; the tests hold the two against each other.
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product % p);
}

std::uint64_t DH64::PowModP(std::uint64_t a, std::uint64_t b) {
    if (b == 0) return 1;
    int bit = 63;
    while (((b >> bit) & 1u) == 0)
        --bit;
    std::uint64_t r = a % p;
    const std::uint64_t base = r;
    for (--bit; bit >= 0; --bit) {
        r = MulModP(r, r);
        if ((b >> bit) & 1u) r = MulModP(r, base);
    }
    return r;
}

std::uint64_t DH64::SafePowModP(std::uint64_t a, std::uint64_t b) {
    if (a == 0 || b == 0) throw std::invalid_argument("must great than zero");
    if (a > p) a -= p;
    return PowModP(a, b);
}

std::uint64_t DH64::PrivateKey() {
    for (;;) {
        std::uint64_t key = 0;
        auto* out = reinterpret_cast<unsigned char*>(&key);
        std::size_t got = 0;
        while (got < sizeof key) {
            const ssize_t n = getrandom(out + got, sizeof key - got, 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw std::system_error(errno, std::generic_category(), "DH64 private key: getrandom");
            }
            got += static_cast<std::size_t>(n);
        }
        // 0 and 1 give degenerate public values, p - 1 a public value of +-1, and p and above are not
        // residues at all; redrawing these 62 values out of 2^64 costs nothing.
        if (key >= 2 && key <= p - 2) return key;
    }
}

std::uint64_t DH64::PublicKey(std::uint64_t privKey) {
    return SafePowModP(g, privKey);
}

std::uint64_t DH64::Secret(std::uint64_t privKey, std::uint64_t pubKey) {
    return SafePowModP(pubKey, privKey);
}

}  // namespace Vorlin::Crypto
