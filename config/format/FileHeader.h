// The header of the configuration file: magic, format version, schema build id and the MD5 of the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace table {

class FileReader;

/// Outcome of the header check; the numbers are part of the file's contract (the export tool exits with
/// them).
enum class HeaderResult : std::int32_t {
    OK = 0,
    InvalidTag = 1,
    InvalidVersion = 2,
    InvalidType = 3,
    InvalidData = 4
};

inline constexpr std::string_view kFileMagic = "TT";
inline constexpr std::int32_t kFormatVersion = 4;
/// Identifies the schema of the tables; a file written for another schema fails with InvalidType.
inline constexpr std::string_view kBuildId = "fe27609c5f090e6017c1830ec47bc398";
/// Bytes before the body in a file with the standard header strings.
inline constexpr std::size_t kHeaderSize = 82;

/// Reads the four header fields from the reader's position, stopping at the first failed check. On OK the
/// reader stands at the first body byte. A build id is compared only when one is expected. A header cut short
/// throws ConfigError (Out of struct bound) at the first field that does not fit.
HeaderResult ReadHeader(FileReader& reader, std::optional<std::string_view> expectedBuildId);
/// ReadHeader without the digest check: the digest as stored comes back in `storedDigest`, for a caller that
/// checks DigestedBody(reader) itself (Config::Load, beside its parse).
HeaderResult ReadHeaderFields(FileReader& reader, std::optional<std::string_view> expectedBuildId,
                              std::string& storedDigest);
/// The bytes the header's digest covers, with the reader standing at the first body byte.
std::span<const std::uint8_t> DigestedBody(const FileReader& reader);

/// "OK", "InvalidTag", ...
const char* HeaderResultName(HeaderResult result);

/// MD5 of the bytes as 32 lowercase hexadecimal characters.
std::string Md5Hex(std::span<const std::uint8_t> bytes);

}  // namespace table
