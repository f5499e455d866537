/*
 * Computes MD5 and SHA-1 through nettle and renders them as text. The text overloads view their
 * characters as bytes and join the buffer overloads, which take the raw digest and pass it to the
 * hex encoder. Files take a separate route, fed chunk by chunk to one running MD5 context, so they
 * need not fit in memory. No state outlives a call.
 */
#include "framework/io/Hash.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>

#include "framework/io/FileReader.h"

namespace Vorlin {

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::array<std::uint8_t, 16> Hash::MD5Digest(std::span<const std::uint8_t> buffer) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, buffer.size(), buffer.data());
    std::array<std::uint8_t, 16> digest{};
    md5_digest(&ctx, digest.size(), digest.data());
    return digest;
}

std::array<std::uint8_t, 20> Hash::SHA1Digest(std::span<const std::uint8_t> buffer) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, buffer.size(), buffer.data());
    std::array<std::uint8_t, 20> digest{};
    sha1_digest(&ctx, digest.size(), digest.data());
    return digest;
}

std::string Hash::MD5Sum(std::span<const std::uint8_t> buffer) {
    return HexEncode(MD5Digest(buffer));
}

std::string Hash::MD5Sum(std::string_view text) {
    return MD5Sum(Bytes(text));
}

std::string Hash::SHA1Sum(std::span<const std::uint8_t> buffer) {
    return HexEncode(SHA1Digest(buffer));
}

std::string Hash::SHA1Sum(std::string_view text) {
    return SHA1Sum(Bytes(text));
}

std::string Hash::FileMD5(std::string_view filePath) {
    FileReader reader(filePath);
    md5_ctx ctx;
    md5_init(&ctx);
    std::uint8_t chunk[64 * 1024];
    // AtEnd starts false, so an empty file still gets one read, which adds 0 bytes and ends the
    // loop. Arguments are evaluated before the call, so the chunk is filled by the time md5_update
    // looks at it.
    while (!reader.AtEnd())
        md5_update(&ctx, reader.Read(chunk, sizeof chunk), chunk);
    std::array<std::uint8_t, 16> digest{};
    md5_digest(&ctx, digest.size(), digest.data());
    return HexEncode(digest);
}

std::string Hash::HexEncode(std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(bytes.size() * 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The high half of the byte comes first: 0x3f gives '3', then 'f'.
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    return out;
}

}  // namespace Vorlin
