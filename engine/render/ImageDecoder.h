// Decoding downloaded image files (PNG, JPEG, BMP, GIF, TGA) into textures. Nothing is drawn, so only the
// decoded size is kept; the pixels are decoded in full and dropped, which proves the data is a whole image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class Texture2D;

/// The largest side a decoded image may have, in pixels; bigger images are refused before decoding.
inline constexpr int kMaxImageSide = 4096;

struct ImageInfo {
    int width = 0;
    int height = 0;
};

/// Checks that `data` is a complete image of at most `maxSide` pixels a side. False with `error` set ("not
/// an image: ...", "image too large: 5000 x 20 (at most 4096 a side)", "image data is corrupt: ...").
bool DecodeImage(const std::uint8_t* data, std::size_t size, ImageInfo& out, std::string& error,
                 int maxSide = kMaxImageSide);

/// A new texture of the decoded size (see DecodeImage), named `name`; null with `error` set when the data
/// does not decode or no player runs.
Texture2D* LoadTextureFromImage(const std::uint8_t* data, std::size_t size, std::string& error,
                                std::string name = {}, int maxSide = kMaxImageSide);

}  // namespace engine
