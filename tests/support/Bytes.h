// Byte and file helpers the suites and benchmarks share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vtest {

std::vector<std::uint8_t> Bytes(std::string_view text);
std::string Text(const std::vector<std::uint8_t>& bytes);
/// "0102ff" as bytes; an odd last digit is dropped.
std::vector<std::uint8_t> FromHex(std::string_view hex);
/// `n` bytes that look random (and do not compress), the same for the same `seed`.
std::vector<std::uint8_t> NoiseBytes(std::size_t n, std::uint32_t seed = 1);

/// Writes `bytes` to `path`, creating its folders; returns the path.
std::filesystem::path WriteFile(const std::filesystem::path& path, std::string_view bytes);
/// The whole file, or "" when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace vtest
