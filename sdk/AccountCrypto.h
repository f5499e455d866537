// The account service's signature, key derivation and reply decryption.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk {

/// What the account service and the client must agree on byte for byte. Texts are UTF-8; invalid bytes
/// read as U+FFFD everywhere (in the body as in the signature), so the two always agree.
class AccountCrypto {
public:
    using Iv = std::array<std::uint8_t, 8>;

    /// MD5 of the UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string MD5Hash(std::string_view input);

    /// Ordinal comparison by UTF-16 code unit (the service's order): U+1F600 (a surrogate pair) sorts before
    /// U+FF21, though its UTF-8 bytes sort after. A prefix sorts before the longer text. <0, 0 or >0.
    static int OrdinalCompare(std::string_view a, std::string_view b);
    /// Sorts the list by OrdinalCompare, joins it with "&" and hashes it with MD5Hash. A missing list throws
    /// std::invalid_argument naming "paramList".
    static std::string EncryptParam(const std::vector<std::string>* paramList);
    /// The signature of a body: its member values as texts in member order (a number as its decimal text),
    /// with `gamekey` sorted in among them. Member names take no part.
    static std::string Sign(std::vector<std::string> values, std::string_view gamekey);

    /// The reply key without a session: the first 8 characters of the game key.
    static std::string DesKeyWithoutToken(std::string_view gamekey);
    /// The reply key of a session: the first 4 characters of the token without its "-", then the first 4
    /// of the game key.
    static std::string DesKeyWithToken(std::string_view token, std::string_view gamekey);
    /// Base64 of DES-CBC ciphertext with PKCS7 padding, decrypted with the UTF-8 bytes of an 8-byte key and
    /// `iv`. None on any failure, with the reason (never the data) in `error`: bad Base64, a length that is
    /// not a whole number of blocks, a key that is not 8 bytes or is weak, bad padding, or a plain text that
    /// is not UTF-8.
    static std::optional<std::string> DecryptDes(std::string_view base64, std::string_view key, const Iv& iv,
                                                 std::string* error = nullptr);
    /// An IV written as 16 hexadecimal digits; none when malformed.
    static std::optional<Iv> ParseIv(std::string_view hex);

    /// UTF-16 code units of a UTF-8 text: the service's notion of a text's length.
    static std::size_t Utf16Length(std::string_view utf8);
    /// The text with invalid UTF-8 replaced by U+FFFD (unchanged when valid).
    static std::string ToValidUtf8(std::string_view text);
};

}  // namespace Sdk
