// The package scrambling: RC4 over the whole stored file, keyed from the package's own file name.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Vorlin::Package {

/// Scrambles and descrambles (the same operation) the bytes of one package file in place: a fresh RC4
/// state keyed with the UTF-8 bytes of PackageConfig::PackagePassword(packageName), key stream from its
/// first byte. Depends on the current PackageConfig::HashSalt.
class PackageCipher {
public:
    static void Apply(std::string_view packageName, std::span<std::uint8_t> bytes);
};

}  // namespace Vorlin::Package
