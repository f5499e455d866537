// Script view of the key exchange and the stream cipher.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/Bind.h"
#include "framework/FrameworkTypes.h"
#include "framework/crypto/DH64.h"
#include "framework/crypto/RC4.h"

namespace Vorlin::Crypto {

namespace {
// Views the characters of a script string as bytes without copying them, so the result may be used
// no longer than the string behind `s` lives.
std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
}  // namespace

// Numbers pass as unsigned 64-bit values and byte data as strings. Private and public keys share
// the type U, so nothing but argument order tells them apart in Secret: the private key comes
// first.
void RegisterCryptoTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using U = std::uint64_t;

    Static(reg, "Vorlin.Crypto.DH64")
        .StaticProperty<[] { return DH64::p; }>("p")
        .StaticProperty<[] { return DH64::g; }>("g")
        .StaticMethod<[](U a, U b) { return DH64::MulModP(a, b); }>("MulModP")
        .StaticMethod<[](U a, U b) { return DH64::PowModP(a, b); }>("PowModP")
        .StaticMethod<[](U a, U b) { return DH64::SafePowModP(a, b); }>("SafePowModP")
        .StaticMethod<[] { return DH64::PrivateKey(); }>("PrivateKey")
        .StaticMethod<[](U privKey) { return DH64::PublicKey(privKey); }>("PublicKey")
        .StaticMethod<[](U privKey, U pubKey) { return DH64::Secret(privKey, pubKey); }>("Secret");

    Class<RC4>(reg, "Vorlin.Crypto.RC4")
        .Constructor<[](std::string_view key) { return std::make_shared<RC4>(Bytes(key)); }>()
        .Method<[](RC4& rc4, std::string_view data) {
            // The result is copied by its length, not up to a terminator, so zero bytes inside the
            // data reach the script intact.
            const std::vector<std::uint8_t> out = rc4.XORKeyStream(Bytes(data));
            return std::string(out.begin(), out.end());
        }>("XORKeyStream");
}

}  // namespace Vorlin::Crypto
