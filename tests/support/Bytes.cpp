/*
 * Converts between text, hex and bytes, makes repeatable noise, and reads and writes whole files
 * in binary mode so that their contents pass unchanged.
 */
#include "support/Bytes.h"

#include <fstream>
#include <sstream>

namespace vtest {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> out;
    // Testing i + 1 also covers empty input without wrapping below zero. A pair that does not
    // begin with a number makes stoi throw.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::vector<std::uint8_t> NoiseBytes(std::size_t n, std::uint32_t seed) {
    std::vector<std::uint8_t> b(n);
    std::uint32_t x = seed;
    // Takes the top eight bits of each step, as the low bits of such a generator repeat quickly;
    // the unsigned arithmetic wraps modulo 2^32.
    for (auto& v : b)
        v = static_cast<std::uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
    return b;
}

std::filesystem::path WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the contents are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace vtest
