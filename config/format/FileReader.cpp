/*
 * Reads fixed-width values and strings from the file's bytes, and repairs malformed UTF-8 on the
 * way. A read first checks its width, then copies, then advances the position, so a failed check
 * leaves the position at the item that did not fit. Strings pass through AppendUtf8, which relies
 * on Utf8Prefix to tell whole code points from broken ones.
 */
#include "config/format/FileReader.h"

#include <bit>

namespace table {

static_assert(std::endian::native == std::endian::little,
              "the reader copies little-endian values as they are");

void FileReader::Fail(ConfigErrorCode code) const {
    const char* text = "Out of struct bound";
    switch (code) {
        case ConfigErrorCode::OutOfStructBound:
            break;
        case ConfigErrorCode::EndOfData:
            text = "End of data";
            break;
        case ConfigErrorCode::NegativeStringCount:
            text = "Negative string length";
            break;
        case ConfigErrorCode::BadRowSize:
            text = "Row size out of bound";
            break;
        case ConfigErrorCode::StrayRowBytes:
            text = "Stray bytes at the end of a row";
            break;
        case ConfigErrorCode::RowMemoryCap:
            text = "Too many rows";
            break;
        case ConfigErrorCode::DuplicateKey:
            text = "Duplicate key";
            break;
    }
    throw ConfigError(code, text, m_pos);
}

std::int32_t FileReader::ReadInt32ToEnd() {
    // Seek clamps the position and reads check before they advance, so the position never passes
    // the data's end and this subtraction cannot wrap.
    if (m_data.size() - m_pos < sizeof(std::int32_t)) Fail(ConfigErrorCode::EndOfData);
    std::int32_t v;
    std::memcpy(&v, m_data.data() + m_pos, sizeof v);
    m_pos += sizeof v;
    return v;
}

void FileReader::ReadString(std::string& out) {
    const std::int32_t count = ReadInt32();
    if (count < 0) Fail(ConfigErrorCode::NegativeStringCount);
    const auto n = static_cast<std::size_t>(count);
    // The check comes before the clear, so a count that is too large leaves the caller's string as
    // it was.
    Need(n);
    out.clear();
    AppendUtf8(out, m_data.data() + m_pos, n);
    m_pos += n;
}

std::string FileReader::ReadString() {
    std::string s;
    ReadString(s);
    return s;
}

namespace {

// Length of the well-formed prefix of the sequence at p (at most n bytes): 1 to 4 for a whole code point, 0
// for a byte that can start none; `whole` tells whether the prefix is a complete code point.
std::size_t Utf8Prefix(const std::uint8_t* p, std::size_t n, bool& whole) {
    const std::uint8_t b0 = p[0];
    whole = false;
    std::size_t need;
    std::uint8_t lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b0 < 0x80) {
        whole = true;
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        // The narrowed second-byte ranges shut out overlong forms (after E0 and F0), surrogates
        // (after ED) and code points above U+10FFFF (after F4).
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    std::size_t i = 1;
    for (; i < need; ++i) {
        if (i >= n) return i;
        const std::uint8_t b = p[i];
        const std::uint8_t l = i == 1 ? lo : 0x80;
        const std::uint8_t h = i == 1 ? hi : 0xBF;
        if (b < l || b > h) return i;
    }
    whole = true;
    return need;
}

}  // namespace

void AppendUtf8(std::string& out, const std::uint8_t* bytes, std::size_t size) {
    // Nearly every string is plain ASCII or well-formed; find the first fault before copying.
    std::size_t i = 0;
    bool whole = true;
    while (i < size) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const std::size_t len = Utf8Prefix(bytes + i, size - i, whole);
        if (!whole) break;
        i += len;
    }
    // The well-formed start is copied in one go; for a clean string that is all of it and the loop
    // below does not run.
    out.append(reinterpret_cast<const char*>(bytes), i);
    while (i < size) {
        const std::size_t len = Utf8Prefix(bytes + i, size - i, whole);
        if (whole) {
            out.append(reinterpret_cast<const char*>(bytes + i), len);
            i += len;
        } else {
            out.append("\xEF\xBF\xBD");
            // A broken prefix is skipped as one unit: E2 82 41 gives one U+FFFD and then "A". A
            // byte that can start nothing has length 0 and still moves on by 1, or the loop would
            // not end.
            i += len == 0 ? 1 : len;
        }
    }
}

}  // namespace table
