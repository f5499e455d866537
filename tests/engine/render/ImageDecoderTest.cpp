// Decoding picture files into textures of their size.
#include "engine/render/ImageDecoder.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Player.h"
#include "engine/render/Texture.h"
#include "support/TestImages.h"

namespace {

TEST(ImageDecoderTest, DecodesSizesAndRefusesWhatIsNoWholePicture) {
    std::string wide = vtest::kPng3x2;
    // A PNG has 8 signature bytes, then 4 for the chunk length and 4 for its type, so the
    // big-endian width starts at byte 16 and this is its third byte. The pixel data still fits 3
    // columns, so the size has to be refused from the header.
    wide[16 + 2] = '\x13';  // IHDR width 0x1303 = 4867 pixels
    struct Case {
        const char* what;
        // A std::string, since picture data may contain zero bytes; its size is passed along with
        // the pointer.
        std::string bytes;
        int maxSide;
        const char* errorStart;  // null: decodes
    };
    // The signature and the header chunk take 8 + 25 = 33 bytes, so the cut at 45 leaves a
    // readable size but not the pixels: the data is recognized as an image and then reported as
    // corrupt.
    const Case cases[] = {
        {"png", vtest::kPng3x2, engine::kMaxImageSide, nullptr},
        {"empty", "", engine::kMaxImageSide, "not an image: no data"},
        {"text", "<html>404</html>", engine::kMaxImageSide, "not an image: "},
        {"cut short", vtest::kPng3x2.substr(0, 45), engine::kMaxImageSide, "image data is corrupt: "},
        {"wider than allowed", wide, engine::kMaxImageSide,
         "image too large: 4867 x 2 (at most 4096 a side)"},
        {"side cap", vtest::kPng3x2, 2, "image too large: 3 x 2 (at most 2 a side)"},
    };
    for (const Case& c : cases) {
        engine::ImageInfo info;
        std::string error;
        const bool ok = engine::DecodeImage(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                            c.bytes.size(), info, error, c.maxSide);
        EXPECT_EQ(ok, c.errorStart == nullptr) << c.what;
        // rfind with position 0 finds the text only at the very start, so the decoder's own detail
        // may follow it. In the good case 3 x 2 gives 3 * 10 + 2 = 32, one number for both sides.
        if (c.errorStart)
            EXPECT_EQ(error.rfind(c.errorStart, 0), 0u) << c.what << ": " << error;
        else
            EXPECT_EQ(info.width * 10 + info.height, 32) << c.what;
    }
}

TEST(ImageDecoderTest, TextureOfTheDecodedSizeAndASpriteOverIt) {
    engine::Player player;
    const auto bytes = vtest::Bytes(vtest::kPng3x2);
    std::string error;
    engine::Texture2D* texture = engine::LoadTextureFromImage(bytes.data(), bytes.size(), error, "icon");
    ASSERT_NE(texture, nullptr) << error;
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->GetName(), "icon");

    auto sprite = engine::Sprite::Create(texture, engine::Rect(0, 0, 3, 2), engine::Vector2(0, 0));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), texture);
    EXPECT_EQ(sprite->pixelsPerUnit(), engine::Sprite::kDefaultPixelsPerUnit);
    EXPECT_EQ(sprite->rect().width, 3);
    EXPECT_EQ(sprite->pivot().x, 0);
    // Destroy takes effect during the next Step, hence the step before the check. The sprite then
    // answers null instead of a dangling pointer.
    engine::Object::Destroy(texture);
    player.Step(0.1f);
    EXPECT_EQ(sprite->texture(), nullptr) << "the sprite does not keep its texture alive";

    // Ten bytes hold little more than the signature: the loader returns null and fills in the
    // error.
    EXPECT_EQ(engine::LoadTextureFromImage(bytes.data(), 10, error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
