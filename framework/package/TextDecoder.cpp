/*
 * Turns bytes in UTF-8, UTF-16 or UTF-32 into well-formed UTF-8. Detect picks the encoding from a
 * leading byte order mark, and Decode drops the mark that belongs to the given encoding before
 * passing the rest to one of three decoders. Bad input does not stop the decoding: each decoder
 * puts U+FFFD in its place and goes on.
 */
#include "framework/package/TextDecoder.h"

namespace Vorlin::Package {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void Append(std::string& out, char32_t c) {
    // Surrogates and values above U+10FFFF have no UTF-8 form, so they are replaced here for all
    // callers.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC becomes E2 82 AC: the top 4 bits go into the first byte, then 6 bits into each of
        // the others.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool StartsWith(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> prefix) {
    if (b.size() < prefix.size()) return false;
    std::size_t i = 0;
    for (auto p : prefix) {
        if (b[i++] != p) return false;
    }
    return true;
}

// Length of the well-formed UTF-8 sequence at b[i], or 0 (RFC 3629: no overlongs, no surrogates).
std::size_t Utf8SequenceLength(std::span<const std::uint8_t> b, std::size_t i) {
    const std::uint8_t c = b[i];
    if (c < 0x80) return 1;
    std::size_t n;
    // The range allowed for the second byte. E0 and F0 raise its lower end to shut out overlong
    // forms; ED lowers its upper end to shut out surrogates, and F4 to stay within U+10FFFF.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        // Continuation bytes, C0, C1 and F5 to FF cannot start a sequence.
        return 0;
    }
    // Must come before the reads below, which would pass the end of a cut-off sequence.
    if (b.size() - i < n) return 0;
    if (b[i + 1] < lo || b[i + 1] > hi) return 0;
    for (std::size_t k = 2; k < n; ++k) {
        if (b[i + k] < 0x80 || b[i + k] > 0xBF) return 0;
    }
    return n;
}

std::string DecodeUtf8(std::span<const std::uint8_t> b) {
    std::string out;
    out.reserve(b.size());
    std::size_t i = 0;
    while (i < b.size()) {
        const std::size_t n = Utf8SequenceLength(b, i);
        if (n == 0) {
            Append(out, kReplacement);
            // Skips one byte only, so a valid character right after the damage survives: E2 82 41
            // gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        out.append(reinterpret_cast<const char*>(b.data() + i), n);
        i += n;
    }
    return out;
}

std::string DecodeUtf16(std::span<const std::uint8_t> b, bool little) {
    std::string out;
    out.reserve(b.size());
    // The caller must make sure that i + 1 is still inside b.
    auto unit = [&](std::size_t i) -> char16_t {
        return little ? static_cast<char16_t>(b[i] | (b[i + 1] << 8))
                      : static_cast<char16_t>((b[i] << 8) | b[i + 1]);
    };
    std::size_t i = 0;
    while (i + 1 < b.size()) {
        const char16_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < b.size()) {
                const char16_t v = unit(i);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    i += 2;
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                    Append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (v - 0xDC00));
                    continue;
                }
            }
            // Only the high surrogate has been consumed, so the unit after it is decoded on its
            // own: D83D 0041 gives U+FFFD and "A".
            Append(out, kReplacement);
        } else {
            Append(out, u);  // a lone low surrogate becomes U+FFFD inside Append
        }
    }
    if (i < b.size()) Append(out, kReplacement);  // a dangling odd byte
    return out;
}

std::string DecodeUtf32(std::span<const std::uint8_t> b, bool little) {
    std::string out;
    out.reserve(b.size());
    std::size_t i = 0;
    for (; i + 3 < b.size(); i += 4) {
        // The top byte is widened before the shift by 24 so that the shift is done unsigned.
        const char32_t c =
            little ? (static_cast<char32_t>(b[i]) | (b[i + 1] << 8) | (b[i + 2] << 16) |
                      (static_cast<char32_t>(b[i + 3]) << 24))
                   : ((static_cast<char32_t>(b[i]) << 24) | (b[i + 1] << 16) | (b[i + 2] << 8) | b[i + 3]);
        Append(out, c);
    }
    // One to three leftover bytes give a single U+FFFD.
    if (i < b.size()) Append(out, kReplacement);
    return out;
}

}  // namespace

TextEncoding TextDecoder::Detect(std::span<const std::uint8_t> b) {
    if (StartsWith(b, {0xEF, 0xBB, 0xBF})) return TextEncoding::UTF8;
    // Tested before the UTF-16LE mark, which is the first half of this one and would otherwise
    // match first.
    if (StartsWith(b, {0xFF, 0xFE, 0x00, 0x00})) return TextEncoding::UTF32LE;
    if (StartsWith(b, {0x00, 0x00, 0xFE, 0xFF})) return TextEncoding::UTF32BE;
    if (StartsWith(b, {0xFF, 0xFE})) return TextEncoding::UTF16LE;
    if (StartsWith(b, {0xFE, 0xFF})) return TextEncoding::UTF16BE;
    // Without a known mark, or with too few bytes for one, the text is taken as UTF-8.
    return TextEncoding::UTF8;
}

std::string TextDecoder::Decode(std::span<const std::uint8_t> b, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::UTF8:
            // Only the mark of the chosen encoding is removed; other leading bytes are decoded as
            // text. EF BB BF 41 gives "A".
            return DecodeUtf8(StartsWith(b, {0xEF, 0xBB, 0xBF}) ? b.subspan(3) : b);
        case TextEncoding::UTF16LE:
            return DecodeUtf16(StartsWith(b, {0xFF, 0xFE}) ? b.subspan(2) : b, true);
        case TextEncoding::UTF16BE:
            return DecodeUtf16(StartsWith(b, {0xFE, 0xFF}) ? b.subspan(2) : b, false);
        case TextEncoding::UTF32LE:
            return DecodeUtf32(StartsWith(b, {0xFF, 0xFE, 0x00, 0x00}) ? b.subspan(4) : b, true);
        case TextEncoding::UTF32BE:
            return DecodeUtf32(StartsWith(b, {0x00, 0x00, 0xFE, 0xFF}) ? b.subspan(4) : b, false);
    }
    // Reached for a value that is none of the cases above.
    return DecodeUtf8(b);
}

}  // namespace Vorlin::Package
