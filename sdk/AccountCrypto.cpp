/*
 * Builds signatures over sorted text lists, cuts cipher keys out of the game key and token, and
 * opens encrypted replies. Sign adds the game key to the values and hands them to EncryptParam,
 * which repairs, sorts and joins them before MD5Hash. DecryptDes takes a key as the two key
 * methods cut it and an IV as ParseIv returns it, and reports failure by an empty result, not by
 * throwing. No state is kept between calls. Validity, repair, ordering, cutting and length all
 * step through NextCodePoint, so they agree on where a character ends and on one U+FFFD per bad
 * byte.
 */
#include "sdk/AccountCrypto.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <algorithm>
#include <span>
#include <stdexcept>

#include "framework/io/Hash.h"

namespace Sdk {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// One code point from text[i...], advancing i; a malformed or overlong sequence, a surrogate or a value
// beyond U+10FFFF reads as U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    // The caller must keep i below text.size(), as the first byte is read without a check.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const std::size_t extra = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : 0;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes. E2 82
    // AC gives 2, then 0x82, then 0x20AC.
    char32_t cp = b0 & (0x3F >> extra);
    // The length test comes before the loop reads ahead, so a sequence cut off by the end of the
    // text is malformed: a final E2 82 reads as two U+FFFD, one per byte.
    bool ok = extra > 0 && b0 <= 0xF4 && i + extra < text.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        ok = (b & 0xC0) == 0x80;
        cp = cp << 6 | (b & 0x3F);
    }
    // Smallest value that needs each length, indexed by extra. C0 80 decodes to 0, below 0x80, and
    // is refused as overlong.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Shifts bind tighter than the | here, so each byte is its marker plus the next bits down: U+20AC
// becomes E2 82 AC. Surrogates are not checked; the caller passes only what NextCodePoint
// returned.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        // A U+FFFD really written in the text takes three bytes, while a repaired fault consumes
        // one, so the distance moved tells them apart.
        if (NextCodePoint(text, i) == kReplacement && !(i - at == 3 && text.substr(at, 3) == "\xEF\xBF\xBD"))
            return false;
    }
    return true;
}

// Where UTF-16 puts a code point: the surrogate pairs of U+10000 and above sort between U+D7FF and U+E000.
char32_t Utf16Rank(char32_t cp) {
    // U+E000 to U+FFFF move up past all the others. U+1F600 ranks 0x1CE00 and U+FF21 ranks
    // 0x11FF21, so the first sorts lower.
    return cp < 0xE000 ? cp : cp < 0x10000 ? cp + 0x110000 : cp - 0x10000 + 0xD800;
}

// Ordinal UTF-16 comparison of valid UTF-8 without converting: byte order is code-point order, so only the
// first code point that differs needs its UTF-16 rank.
int CompareValid(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n) return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    // Both texts are valid and equal up to i, so the character that differs starts at the same
    // offset in each, and stepping back in one serves for both.
    while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)  // back to the code point's start
        --i;
    std::size_t ia = i, ib = i;
    const char32_t ra = Utf16Rank(NextCodePoint(a, ia)), rb = Utf16Rank(NextCodePoint(b, ib));
    return ra < rb ? -1 : ra > rb ? 1 : 0;
}

// The first `count` code points.
std::string FirstChars(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n)
        NextCodePoint(text, i);
    return std::string(text.substr(0, i));
}

bool Fail(std::string* error, const char* why) {
    if (error) *error = why;
    return false;
}

bool DecodeBase64(std::string_view text, std::string& out, std::string* error) {
    // Sized for the largest possible output first, then trimmed to what was written. The final
    // call also refuses input that stops in the middle of a group.
    out.resize(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    std::size_t written = 0;
    auto* dst = reinterpret_cast<std::uint8_t*>(out.data());
    if (!base64_decode_update(&ctx, &written, dst, text.size(), text.data()) || !base64_decode_final(&ctx))
        return Fail(error, "the data is not Base64");
    out.resize(written);
    return true;
}

}  // namespace

std::string AccountCrypto::MD5Hash(std::string_view input) {
    const auto digest =
        Vorlin::Hash::MD5Digest(std::span(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()));
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(32);
    for (std::uint8_t b : digest) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0xF]);
    }
    return out;
}

int AccountCrypto::OrdinalCompare(std::string_view a, std::string_view b) {
    if (IsValidUtf8(a) && IsValidUtf8(b)) return CompareValid(a, b);
    // The repaired temporaries live until the full expression ends, so the views into them stay
    // valid during the comparison.
    return CompareValid(ToValidUtf8(a), ToValidUtf8(b));
}

std::string AccountCrypto::EncryptParam(const std::vector<std::string>* paramList) {
    if (!paramList) throw std::invalid_argument("Value cannot be null. (Parameter 'paramList')");
    std::vector<std::string> repaired;  // owns the texts with invalid bytes replaced, rare
    std::vector<std::string_view> sorted;
    sorted.reserve(paramList->size());
    // Starts at one byte per value, which covers the separators.
    std::size_t size = paramList->size();
    for (const std::string& value : *paramList) {
        if (IsValidUtf8(value)) {
            sorted.push_back(value);
        } else {
            repaired.reserve(paramList->size());  // never reallocates under the views
            sorted.push_back(repaired.emplace_back(ToValidUtf8(value)));
        }
        size += sorted.back().size();
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](std::string_view a, std::string_view b) { return CompareValid(a, b) < 0; });
    std::string joined;
    joined.reserve(size);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) joined.push_back('&');
        joined += sorted[i];
    }
    return MD5Hash(joined);
}

// Works on its own copy of the list. Values "b" and "a" with game key "k" hash "a&b&k"; an empty
// game key still takes a place and sorts first, giving "&a&b".
std::string AccountCrypto::Sign(std::vector<std::string> values, std::string_view gamekey) {
    values.emplace_back(gamekey);
    return EncryptParam(&values);
}

std::string AccountCrypto::DesKeyWithoutToken(std::string_view gamekey) {
    return FirstChars(gamekey, 8);
}

std::string AccountCrypto::DesKeyWithToken(std::string_view token, std::string_view gamekey) {
    std::string bare(token);
    // Dashes go before the cut, so they never use up one of the four characters: "ab-cd-ef" with
    // "12345678" gives "abcd1234".
    std::erase(bare, '-');
    return FirstChars(bare, 4) + FirstChars(gamekey, 4);
}

std::optional<std::string> AccountCrypto::DecryptDes(std::string_view base64, std::string_view key,
                                                     const Iv& iv, std::string* error) {
    // The key methods cut by character, so a short game key or one with non-ASCII characters can
    // yield another byte count and ends here.
    if (key.size() != DES_KEY_SIZE) {
        Fail(error, "the key is not 8 bytes");
        return std::nullopt;
    }
    std::string data;
    if (!DecodeBase64(base64, data, error)) return std::nullopt;
    // Rejecting empty data here is what lets the padding step read the last byte.
    if (data.empty() || data.size() % DES_BLOCK_SIZE != 0) {
        Fail(error, "the data is not a whole number of cipher blocks");
        return std::nullopt;
    }
    des_ctx ctx;
    if (!des_set_key(&ctx, reinterpret_cast<const std::uint8_t*>(key.data()))) {
        Fail(error, "the key is weak");
        return std::nullopt;
    }
    // cbc_decrypt overwrites the IV it is given with the last ciphertext block, so it works on a
    // copy and the caller's stays reusable.
    Iv chain = iv;
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.data());
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(&des_decrypt), DES_BLOCK_SIZE, chain.data(),
                data.size(), bytes, bytes);
    const std::uint8_t pad = bytes[data.size() - 1];
    // The range test must come first: with pad at most 8 and at least one block of data,
    // data.end() - pad stays inside the buffer. Sixteen bytes ending in five 05 bytes leave 11; a
    // lone block of eight 08 bytes leaves an empty text, which is still a success.
    if (pad == 0 || pad > DES_BLOCK_SIZE || !std::all_of(data.end() - pad, data.end(), [pad](char c) {
            return static_cast<std::uint8_t>(c) == pad;
        })) {
        Fail(error, "Padding is invalid and cannot be removed.");
        return std::nullopt;
    }
    data.resize(data.size() - pad);
    if (!IsValidUtf8(data)) {
        Fail(error, "the plain text is not UTF-8");
        return std::nullopt;
    }
    return data;
}

std::optional<AccountCrypto::Iv> AccountCrypto::ParseIv(std::string_view hex) {
    if (hex.size() != 16) return std::nullopt;
    Iv iv{};
    for (std::size_t i = 0; i < 16; ++i) {
        const char c = hex[i];
        const int v = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        if (v < 0) return std::nullopt;
        // The high digit comes first: "1F" makes the byte 0x01, then 0x1F.
        iv[i / 2] = static_cast<std::uint8_t>(iv[i / 2] << 4 | v);
    }
    return iv;
}

std::size_t AccountCrypto::Utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();)
        units += NextCodePoint(utf8, i) >= 0x10000 ? 2 : 1;
    return units;
}

std::string AccountCrypto::ToValidUtf8(std::string_view text) {
    if (IsValidUtf8(text)) return std::string(text);
    std::string out;
    // A replaced byte grows to three, so the spare 8 bytes cover four repairs before the string
    // has to grow.
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();)
        AppendUtf8(out, NextCodePoint(text, i));
    return out;
}

}  // namespace Sdk
