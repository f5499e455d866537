/*
 * Validates image bytes with stb_image and makes a texture of the decoded size. DecodeImage checks
 * cheapest first: byte count, header, side limits, then a full decode; LoadTextureFromImage
 * creates a texture only once all of these pass.
 */
#include "engine/render/ImageDecoder.h"

#include <stb_image.h>

#include <climits>

#include "engine/render/Texture.h"

namespace engine {

bool DecodeImage(const std::uint8_t* data, std::size_t size, ImageInfo& out, std::string& error,
                 int maxSide) {
    // Reset first, so a failed call leaves 0 x 0 and not a size from an earlier one.
    out = {};
    if (!data || size == 0) {
        error = "not an image: no data";
        return false;
    }
    // stb_image takes the length as an int, so a larger size would be cut by the casts below.
    if (size > std::size_t(INT_MAX)) {
        error = "not an image: too many bytes";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // The header alone first, so a picture too big to hold is refused before any pixel is allocated.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels)) {
        error = std::string("not an image: ") + stbi_failure_reason();
        return false;
    }
    if (w < 1 || h < 1 || w > maxSide || h > maxSide) {
        error = "image too large: " + std::to_string(w) + " x " + std::to_string(h) + " (at most " +
                std::to_string(maxSide) + " a side)";
        return false;
    }
    // The final 0 keeps the file's own channel count.
    stbi_uc* pixels = stbi_load_from_memory(data, int(size), &w, &h, &channels, 0);
    if (!pixels) {
        error = std::string("image data is corrupt: ") + stbi_failure_reason();
        return false;
    }
    // Only the success of the decode matters, and memory from stb_image must go back through its
    // own free function.
    stbi_image_free(pixels);
    out.width = w;
    out.height = h;
    return true;
}

Texture2D* LoadTextureFromImage(const std::uint8_t* data, std::size_t size, std::string& error,
                                std::string name, int maxSide) {
    ImageInfo info;
    if (!DecodeImage(data, size, info, error, maxSide)) return nullptr;
    Texture2D* texture = Texture2D::Create(info.width, info.height, std::move(name));
    // DecodeImage has set no error by this point, so this failure needs its own text.
    if (!texture) error = "no running player to own the texture";
    return texture;
}

}  // namespace engine
