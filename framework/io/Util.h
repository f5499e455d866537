// Small stateless helpers of the framework: dotted versions, relative paths, gzip.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vorlin {

class Util {
public:
    /// Compares dotted versions of 2 to 4 decimal parts (major.minor[.build[.revision]]): -1, 0 or 1.
    /// Parts compare as numbers and an absent part sorts below any present one, so 1.2 < 1.2.0 and
    /// 1.10 > 1.9. Blanks around a part and a leading sign are accepted. Throws std::invalid_argument for
    /// a text with fewer than 2 or more than 4 parts, a part that is not a number, a negative part or one
    /// above 2147483647.
    static int VersionCompare(std::string_view v1, std::string_view v2);

    /// The path of `filePath` relative to the folder `startPath`, both made absolute against the current
    /// folder first, with "/" separators: "../../a/b.txt" for /data/game/a/b.txt from /data/game/c/d. A
    /// file inside the start folder gives the bare rest of its path; a start folder equal to the file
    /// gives "." and one below it gives "..", "../..", and so on. Throws std::invalid_argument for an
    /// empty argument.
    static std::string MakeRelativePath(std::string_view filePath, std::string_view startPath);

    /// `buffer` as one complete gzip stream (RFC 1952) at the fastest level; empty input gives a valid
    /// stream of empty content. Throws std::runtime_error if the encoder fails.
    static std::vector<std::uint8_t> GZipCompress(std::span<const std::uint8_t> buffer);

    /// The same list seen as a read-only sequence, without a copy; valid while `args` lives unchanged.
    static std::span<const std::string> ToEnumerableString(const std::vector<std::string>& args) {
        return args;
    }
};

}  // namespace Vorlin
