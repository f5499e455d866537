/*
 * Checks that an image shows the sprite whose path the current locale holds under its key. The
 * fixture installs two locales whose texts are asset paths, writes small PNG files at those paths
 * and serves them through an asset catalogue. Tests switch the locale or the component's enabled
 * state, then compare the shown sprite's key and the catalogue's reference counts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LocaleTestKit.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/locale/LocalizedImage.h"

using Vorlin::Locale::Localization;
using Vorlin::Locale::LocalizedImage;

namespace {

class LocalizedImageTest : public vtest::LocaleTest {
protected:
    void SetUp() override {
        LocaleTest::SetUp();
        InstallLocales(
            {{"Locales/en.json", R"({"Flag": "Assets/UI/en.png", "Logo": "Assets/UI/logo_en.png"})"},
             {"Locales/de.json", R"({"Flag": "Assets/UI/de.png"})"}});
        // The explicit length of 24 keeps the zero bytes; without it the string would end at the
        // first one.
        const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x02", 24);
        for (const char* name : {"en.png", "de.png", "logo_en.png"})
            content.Write(std::string("Assets/UI/") + name, png);
        catalogue = std::make_unique<engine::AssetCatalogue>(
            std::make_shared<engine::FolderContentSource>(content.Path()));
        // With no frames of delay a sprite is there as soon as it is asked for, so the tests can
        // check it without stepping the player.
        catalogue->SetCompletionFrames(0);
    }
    void TearDown() override {
        catalogue.reset();
        LocaleTest::TearDown();
    }

    LocalizedImage* MakeImage() {
        engine::GameObject* go = engine::GameObject::Create("Flag");
        image = go->AddComponent<engine::Image>();
        auto* li = go->AddComponent<LocalizedImage>();
        // The target is set before any test sets a key, so the first sprite has somewhere to go.
        li->Target = image;
        return li;
    }
    std::string Shown() const { return image->sprite() ? image->sprite()->key() : std::string(); }

    vtest::TempDir content;
    std::unique_ptr<engine::AssetCatalogue> catalogue;
    engine::Image* image = nullptr;
};

TEST_F(LocalizedImageTest, SpriteFollowsTheLocaleWhileEnabled) {
    auto* flag = MakeImage();
    flag->SetKey("Flag");
    EXPECT_EQ(Shown(), "");  // nothing loaded yet: nothing to localise
    Localization::SetLocaleCode("en");
    EXPECT_EQ(Shown(), "Assets/UI/en.png");
    Localization::SetLocaleCode("de");
    EXPECT_EQ(Shown(), "Assets/UI/de.png");
    // The English sprite has to be released once the German one replaces it, or each change of
    // locale would keep one more asset loaded.
    EXPECT_EQ(catalogue->RefCount("Assets/UI/en.png"), 0);

    flag->SetEnabled(false);
    // A disabled image misses this change and keeps the German sprite. Enabling it again makes it
    // catch up at once, with no further change of locale.
    Localization::SetLocaleCode("en");
    EXPECT_EQ(Shown(), "Assets/UI/de.png");
    flag->SetEnabled(true);
    EXPECT_EQ(Shown(), "Assets/UI/en.png");
}

TEST_F(LocalizedImageTest, AKeyTheLocaleLacksHidesTheImage) {
    Localization::SetLocaleCode("en");
    auto* logo = MakeImage();
    logo->SetKey("Logo");
    EXPECT_EQ(Shown(), "Assets/UI/logo_en.png");
    // The old sprite must not stay on screen in the wrong language, so it is removed and released,
    // and the image is switched off.
    Localization::SetLocaleCode("de");  // no "Logo" in German
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(catalogue->RefCount("Assets/UI/logo_en.png"), 0);
}

}  // namespace
