// Bytes of a logical file as UTF-8 text, from the encodings package text files come in.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace Vorlin::Package {

/// Encodings a package text file may be read with.
enum class TextEncoding { UTF8, UTF16LE, UTF16BE, UTF32LE, UTF32BE };

/// Converts bytes to UTF-8. Invalid sequences become U+FFFD, never a failure or an out-of-range read.
class TextDecoder {
public:
    /// `bytes` decoded as `encoding`; a leading byte-order mark of that encoding is dropped.
    static std::string Decode(std::span<const std::uint8_t> bytes, TextEncoding encoding);
    /// The encoding named by a leading byte-order mark (UTF-8, UTF-32 LE/BE, UTF-16 LE/BE), else UTF-8.
    static TextEncoding Detect(std::span<const std::uint8_t> bytes);
};

}  // namespace Vorlin::Package
