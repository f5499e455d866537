// A tiny RIFF WAVE file of a given length, for content folders in the audio tests.
#pragma once

#include <cstdint>
#include <string>

namespace vtest {

/// Mono, 8-bit, 100 samples per second: `seconds` long (rounded to whole samples), silent.
inline std::string WaveBytes(double seconds) {
    const uint32_t rate = 100, samples = uint32_t(seconds * rate + 0.5);
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
    };
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8 & 0xff)}; };
    std::string fmt = u16(1) + u16(1) + u32(rate) + u32(rate) + u16(1) + u16(8);
    std::string body = "WAVE" + std::string("fmt ") + u32(uint32_t(fmt.size())) + fmt + "data" +
                       u32(samples) + std::string(samples, char(0x80));
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

}  // namespace vtest
