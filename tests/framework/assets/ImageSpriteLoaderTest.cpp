/*
 * Follows a sprite loader from a key write to the sprite shown on its image, and counts the
 * references it holds meanwhile. MakeLoader builds the image and the loader; tests then write
 * keys, step frames and compare the image with the catalogue's counts. The loader gives up its
 * sprite when the key changes, becomes empty or the loader is destroyed. The image keeps showing
 * the old sprite until another replaces it or an empty key hides it.
 */
#include <gtest/gtest.h>

#include "AssetTestKit.h"
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "framework/assets/ImageSpriteLoader.h"

using Vorlin::ImageSpriteLoader;

namespace {

// An address with a name in brackets picks one sprite out of a sheet; one without brackets names
// the whole image.
constexpr const char* kCoin = "Assets/UI/Icons.png[coin]";
constexpr const char* kGem = "Assets/UI/Icons.png[gem]";
constexpr const char* kBanner = "Assets/UI/Banner.png";

class ImageSpriteLoaderTest : public vtest::AssetTest {
protected:
    /// An image under "Canvas" with a loader pointing at it; the object starts inactive when asked, so keys
    /// can be written before the loader wakes.
    ImageSpriteLoader* MakeLoader(bool active = true) {
        engine::GameObject* canvas = engine::GameObject::Create("Canvas");
        engine::GameObject* go = engine::GameObject::Create("Icon", canvas->transform());
        // Has to come before the components are added, or the loader would wake before a test
        // could write keys.
        go->SetActive(active);
        image = go->AddComponent<engine::Image>();
        auto* loader = go->AddComponent<ImageSpriteLoader>();
        loader->Target = image;
        return loader;
    }
    // Gives an empty string when there is no sprite, so tests can compare without a null check.
    std::string Shown() const { return image->sprite() ? image->sprite()->key() : std::string(); }

    engine::Image* image = nullptr;
};

TEST_F(ImageSpriteLoaderTest, LoadsByAddressAndShowsWhenDone) {
    auto* loader = MakeLoader();
    // Switched off first to show that a finished load turns the image on.
    image->SetEnabled(false);
    loader->SetSpriteKey(kBanner);
    EXPECT_EQ(Shown(), "");
    Frames(1);
    EXPECT_EQ(Shown(), kBanner);
    EXPECT_TRUE(image->enabled());
    loader->SetSpriteKey(kBanner);  // the same key: no second load
    Frames(1);
    EXPECT_EQ(catalogue->RefCount(kBanner), 1);
}

TEST_F(ImageSpriteLoaderTest, KeysWrittenBeforeAwakeLoadOnlyTheLast) {
    auto* loader = MakeLoader(false);
    loader->SetSpriteKey(kBanner);
    loader->SetSpriteKey(kCoin);
    // While the object is inactive, keys are merely remembered: two frames pass and nothing is
    // loaded.
    Frames(2);
    EXPECT_EQ(catalogue->RefCount(kBanner), 0);
    EXPECT_EQ(catalogue->RefCount(kCoin), 0);
    loader->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Shown(), kCoin);
    EXPECT_EQ(catalogue->RefCount(kBanner), 0);
    EXPECT_EQ(loader->SpriteKey(), kCoin);
}

TEST_F(ImageSpriteLoaderTest, SheetNamesGoThroughTheReferenceUnlessTheKeyIsAnAddress) {
    auto* loader = MakeLoader();
    loader->SpriteReference.assetKey = "Assets/UI/Icons.png";
    // A bare name is combined with the reference's sheet, so "coin" becomes
    // Assets/UI/Icons.png[coin].
    loader->SetSpriteKey("coin");
    Frames(1);
    EXPECT_EQ(Shown(), kCoin);
    EXPECT_EQ(loader->SpriteReference.subObjectName, "coin");
    loader->SetSpriteKey(kGem);  // ends with "]": by address although the reference names a sheet
    Frames(1);
    EXPECT_EQ(Shown(), kGem);
    EXPECT_EQ(catalogue->RefCount(kCoin), 0);
    EXPECT_EQ(catalogue->RefCount(kGem), 1);
    // A load by address bypasses the reference, whose earlier operation has been given up.
    EXPECT_EQ(loader->SpriteReference.OperationHandle(), nullptr);
}

TEST_F(ImageSpriteLoaderTest, AChangedKeyNeverShowsTheOldLoad) {
    catalogue->SetCompletionFrames(2);
    auto* loader = MakeLoader();
    loader->SetSpriteKey(kCoin);
    Frames(1);
    // Coin needs two frames and has had one, so it is replaced just before completion. The three
    // frames that follow cover gem's two and the moment when coin would have arrived.
    loader->SetSpriteKey(kGem);
    Frames(3);
    EXPECT_EQ(Shown(), kGem);
    EXPECT_EQ(catalogue->RefCount(kCoin), 0);

    // While the next sprite loads the image keeps the old one, although the loader gave it back.
    loader->SetSpriteKey(kBanner);
    EXPECT_EQ(catalogue->RefCount(kGem), 0);
    EXPECT_EQ(Shown(), kGem);
    Frames(2);
    EXPECT_EQ(Shown(), kBanner);
}

TEST_F(ImageSpriteLoaderTest, EmptyKeyHidesAndAFailureIsNotRetried) {
    auto* loader = MakeLoader();
    loader->SetSpriteKey(kCoin);
    Frames(1);
    loader->SetSpriteKey("");
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(catalogue->RefCount(kCoin), 0);
    // The empty key also clears what was loaded, so the same key as before starts a new load and
    // enables the image again.
    loader->SetSpriteKey(kCoin);
    Frames(1);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(Shown(), kCoin);

    loader->SetSpriteKey("Assets/UI/Missing.png");
    Frames(1);
    EXPECT_EQ(CountLines("Canvas/Icon load sprite Assets/UI/Missing.png fail"), 1);
    EXPECT_EQ(Shown(), kCoin);  // left as it was
    // Writing the failed key again counts as no change, so the number of log lines stays at 1.
    loader->SetSpriteKey("Assets/UI/Missing.png");
    Frames(1);
    EXPECT_EQ(CountLines("load sprite"), 1);
    loader->SetSpriteKey("Assets/Data/notes.txt");  // not a sprite
    Frames(1);
    EXPECT_EQ(CountLines("Canvas/Icon load sprite Assets/Data/notes.txt fail"), 1);
}

TEST_F(ImageSpriteLoaderTest, DestroyGivesTheSpriteBack) {
    catalogue->SetCompletionFrames(0);  // completes inside the write
    auto* loader = MakeLoader();
    loader->SetSpriteKey(kBanner);
    EXPECT_EQ(Shown(), kBanner);
    // This copy keeps the sprite alive on its own, so the comparison below is against the same
    // object.
    std::shared_ptr<engine::Sprite> kept = image->sprite();
    engine::Object::Destroy(loader);
    // Destroy takes effect when a frame is stepped, and the reference is released with it.
    Frames(1);
    EXPECT_EQ(catalogue->RefCount(kBanner), 0);
    EXPECT_EQ(image->sprite(), kept);  // the image still shows it
}

}  // namespace
