/*
 * Turns the package name into key text and runs the buffer through RC4 onto itself, so callers
 * pass the whole file from its first byte under the same salt.
 */
#include "framework/package/PackageCipher.h"

#include <string>

#include "framework/crypto/RC4.h"
#include "framework/package/PackageConfig.h"

namespace Vorlin::Package {

void PackageCipher::Apply(std::string_view packageName, std::span<std::uint8_t> bytes) {
    const std::string password = PackageConfig::PackagePassword(packageName);
    Crypto::RC4 cipher(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(password.data()),
                                                     password.size()));
    cipher.XORKeyStream(bytes, bytes);
}

}  // namespace Vorlin::Package
