// Digests in the form the package code and the scripts compare them: lower-case hexadecimal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Vorlin {

class Hash {
public:
    /// MD5 of `buffer` as 32 lower-case hexadecimal digits.
    static std::string MD5Sum(std::span<const std::uint8_t> buffer);
    static std::string MD5Sum(std::string_view text);
    /// MD5 of a file's bytes, read in a stream; the same result as VFS::FileHash. Throws
    /// std::filesystem::filesystem_error when the file cannot be opened or read.
    static std::string FileMD5(std::string_view filePath);
    /// Two lower-case hexadecimal digits per byte, in byte order, no separators.
    static std::string HexEncode(std::span<const std::uint8_t> bytes);

    /// SHA-1 of `buffer` as 40 lower-case hexadecimal digits (package file names).
    static std::string SHA1Sum(std::span<const std::uint8_t> buffer);
    static std::string SHA1Sum(std::string_view text);

    /// The raw digests, for callers that key or compare bytes rather than text.
    static std::array<std::uint8_t, 16> MD5Digest(std::span<const std::uint8_t> buffer);
    static std::array<std::uint8_t, 20> SHA1Digest(std::span<const std::uint8_t> buffer);
};

}  // namespace Vorlin
