/*
 * Compares dotted versions, derives relative paths and compresses to gzip, with no state kept
 * between calls. A version becomes four numbers, with -1 for an absent part, and the first
 * difference decides. Paths are made absolute and normalized, then handled as text: a prefix test
 * settles files inside the start folder, and otherwise the shared leading parts are dropped and
 * steps up put in front. Compression runs zlib over an output buffer that can grow until the
 * stream ends.
 */
#include "framework/io/Util.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <stdexcept>

namespace Vorlin {

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Accepts blanks outside the sign but not after it: " +7 " gives 7, while "+ 7" is refused. `text`
// is the whole version and serves the error messages only.
int ParseVersionPart(std::string_view part, std::string_view text) {
    while (!part.empty() && IsBlank(part.front()))
        part.remove_prefix(1);
    while (!part.empty() && IsBlank(part.back()))
        part.remove_suffix(1);
    bool negative = false;
    if (!part.empty() && (part.front() == '+' || part.front() == '-')) {
        negative = part.front() == '-';
        part.remove_prefix(1);
    }
    if (part.empty())
        throw std::invalid_argument("version part is not a number: \"" + std::string(text) + "\"");
    std::uint64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("version part is not a number: \"" + std::string(text) + "\"");
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        // Tested after every digit, so `value` stays small enough that the next multiplication by
        // 10 cannot wrap 64 bits, however long the part is.
        if (value > 2147483647u)
            throw std::invalid_argument("version part out of range: \"" + std::string(text) + "\"");
    }
    // "-0" passes as 0. Other negative values must not get through, since -1 stands for an absent
    // part.
    if (negative && value != 0)
        throw std::invalid_argument("version part is negative: \"" + std::string(text) + "\"");
    return static_cast<int>(value);
}

// Major, minor, build, revision; an absent build or revision is -1 so it sorts below any present part.
std::array<int, 4> ParseVersion(std::string_view text) {
    std::array<int, 4> parts{-1, -1, -1, -1};
    std::size_t count = 0, start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        if (count == parts.size())
            throw std::invalid_argument("version has more than 4 parts: \"" + std::string(text) + "\"");
        // For the last part `dot` is npos, and the huge length is cut to what is left. A trailing
        // dot, as in "1.2.", yields an empty part, which throws.
        parts[count++] = ParseVersionPart(text.substr(start, dot - start), text);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count < 2)
        throw std::invalid_argument("version has fewer than 2 parts: \"" + std::string(text) + "\"");
    return parts;
}

std::string AbsoluteSlashPath(std::string_view path) {
    // Normalizing folds "." and ".." on the text alone, without following links.
    auto p = std::filesystem::absolute(std::filesystem::path(path)).lexically_normal().generic_string();
    // A trailing separator names the same folder; keeping it would add a bogus empty part below.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

// "/" gives {""}, "/a/b" gives {"", "a", "b"}: the first part is the root (empty on this platform).
std::vector<std::string_view> SplitParts(std::string_view path) {
    std::vector<std::string_view> parts;
    if (path == "/") return {std::string_view{}};
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

}  // namespace

int Util::VersionCompare(std::string_view v1, std::string_view v2) {
    const auto a = ParseVersion(v1);
    const auto b = ParseVersion(v2);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] > b[i] ? 1 : -1;
    return 0;
}

std::string Util::MakeRelativePath(std::string_view filePath, std::string_view startPath) {
    if (filePath.empty() || startPath.empty()) throw std::invalid_argument("MakeRelativePath: empty path");
    const std::string file = AbsoluteSlashPath(filePath);
    const std::string start = AbsoluteSlashPath(startPath);

    // The closing slash keeps "/data/game2/x" from counting as inside "/data/game"; the root
    // already ends in one.
    const std::string startPrefix = start == "/" ? start : start + "/";
    if (file.size() > startPrefix.size() && file.compare(0, startPrefix.size(), startPrefix) == 0)
        return file.substr(startPrefix.size());

    const auto fileParts = SplitParts(file);
    const auto startParts = SplitParts(start);
    if (fileParts.empty() || startParts.empty() || fileParts[0] != startParts[0]) return file;

    std::size_t common = 1;
    while (common < startParts.size() && common < fileParts.size() && startParts[common] == fileParts[common])
        ++common;

    std::string result;
    if (common == fileParts.size()) {
        // The file is the start folder or one of its ancestors: only steps up remain.
        if (common == startParts.size()) return ".";
        for (std::size_t i = common; i < startParts.size(); ++i)
            result += i + 1 < startParts.size() ? "../" : "..";
        return result;
    }
    // For /data/game/a/b.txt from /data/game/c/d, `common` is 3 (root, data, game). Two start
    // parts remain and give "../../", then "a/" and the last part "b.txt" follow.
    for (std::size_t i = common; i < startParts.size(); ++i)
        result += "../";
    for (std::size_t i = common; i + 1 < fileParts.size(); ++i) {
        result += fileParts[i];
        result += '/';
    }
    result += fileParts.back();
    return result;
}

std::vector<std::uint8_t> Util::GZipCompress(std::span<const std::uint8_t> buffer) {
    z_stream zs{};
    // 15 window bits plus 16 asks zlib for the gzip wrapper instead of the zlib one.
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("GZipCompress: deflateInit2 failed");
    std::vector<std::uint8_t> out(deflateBound(&zs, buffer.size()) + 32);
    zs.next_in = const_cast<Bytef*>(buffer.data());
    int rc = Z_OK;
    std::size_t remaining = buffer.size();
    // zlib counts in 32-bit units; feed large inputs in slices.
    while (rc == Z_OK) {
        // An input of 2.5 GiB goes in as 1, 1 and 0.5 GiB; the last slice equals `remaining` and
        // so carries Z_FINISH. Empty input has a slice of 0 equal to `remaining` and finishes from
        // the first pass.
        const auto slice = static_cast<uInt>(std::min<std::size_t>(remaining, 1u << 30));
        zs.avail_in = slice;
        if (zs.total_out >= out.size()) out.resize(out.size() * 2);
        zs.next_out = out.data() + zs.total_out;
        zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - zs.total_out, 1u << 30));
        const uInt before = zs.avail_in;
        rc = deflate(&zs, remaining == slice ? Z_FINISH : Z_NO_FLUSH);
        // Deducts what deflate really consumed. If the output filled up first, the rest is offered
        // again in the next pass, from where zlib left next_in.
        remaining -= before - zs.avail_in;
    }
    // The encoder is released before the result is tested, so the throw below does not leak it;
    // total_out stays readable afterwards.
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error("GZipCompress: deflate failed");
    out.resize(zs.total_out);
    return out;
}

}  // namespace Vorlin
