/*
 * Checks lookup by name in the sprite and material finders. Both are singletons with a public
 * list: Find passes over null and destroyed entries, returns the first match and gives null on a
 * miss.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Asset.h"
#include "engine/core/Player.h"
#include "engine/render/Material.h"
#include "framework/assets/MaterialFinder.h"
#include "framework/assets/SpriteFinder.h"

namespace {

TEST(Finders, AnswerTheFirstEntryOfANameAndSkipEmptyOnes) {
    engine::Player player;
    auto* sprites = Vorlin::SpriteFinder::Instance();
    ASSERT_NE(sprites, nullptr);
    auto sprite = [](const char* key) {
        // Both sprites are named "coin" and differ in key, so list order alone decides which is
        // found.
        return std::make_shared<engine::Sprite>(key, "coin", key, 1, 1, engine::Rect(), engine::Vector2());
    };
    auto a = sprite("k1"), b = sprite("k2");
    sprites->SpriteList = {nullptr, a, b};
    EXPECT_EQ(sprites->Find("coin"), a);
    EXPECT_EQ(sprites->Find("gem"), nullptr);
    EXPECT_EQ(Vorlin::SpriteFinder::Instance(), sprites);

    auto* materials = Vorlin::MaterialFinder::Instance();
    ASSERT_NE(materials, nullptr);
    engine::Material* gone = engine::Material::Create(nullptr, "Frozen");
    engine::Material* first = engine::Material::Create(nullptr, "Frozen");
    engine::Material* second = engine::Material::Create(nullptr, "Frozen");
    materials->MaterialList = {nullptr, gone, first, second};
    // Destroyed after it was listed, so the list still holds its pointer and Find has to step over
    // it to reach the next "Frozen".
    engine::Object::DestroyImmediate(gone);
    EXPECT_EQ(materials->Find("Frozen"), first);
    EXPECT_EQ(materials->Find("Burning"), nullptr);
    EXPECT_EQ(materials->gameObject()->GetName(), "Vorlin.MaterialFinder (Singleton)");
}

}  // namespace
