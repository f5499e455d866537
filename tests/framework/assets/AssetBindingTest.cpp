/*
 * Drives the asset loader and the sprite components from scripts, checking that callbacks, scenes,
 * reference counts and property writes cross the binding intact. The constructor adds the
 * remaining types to the fixture's registry and then builds the script state on it. Run executes
 * one chunk; frames are stepped between chunks so that loads can finish. Script globals survive
 * from chunk to chunk, so one chunk starts a load and a later one reads what its callback stored.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AssetTestKit.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "framework/assets/AssetTypes.h"

namespace {

class AssetBinding : public vtest::AssetTest {
protected:
    AssetBinding() {
        // The base constructor has already registered the math and core types; the script state
        // comes last, when the registry is complete.
        engine::RegisterPlatformTypes(reg);
        engine::RegisterAssetTypes(reg);
        engine::RegisterUiTypes(reg);
        Vorlin::RegisterAssetLoaderTypes(reg);
        lua = std::make_unique<engine::script::ScriptState>(reg);
    }
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }

    // As a member of the derived class it is destroyed before the base's registry, catalogue and
    // player, which scripts reach through it.
    std::unique_ptr<engine::script::ScriptState> lua;
};

TEST_F(AssetBinding, ScriptsLoadTemplatesAndScenesWithCallbacks) {
    Run(R"(
        got = {}
        Vorlin.AssetLoader.LoadTemplateAsync("Assets/Prefabs/Tower.prefab", function(t) got.tower = t.name end)
        Vorlin.AssetLoader.LoadTemplatesAsync("Defences", function(list) got.count = #list end)
        Vorlin.AssetLoader.LoadSceneAsync("Assets/Scenes/Battle.scene", LoadSceneMode.Additive,
                                          function(s) got.scene = s end)
        Vorlin.AssetLoader.LoadSceneAsync("Assets/Scenes/Missing.scene", LoadSceneMode.Additive,
                                          function(s) got.missing = (s == nil) end)
        Vorlin.AssetLoader.DownloadDependenciesAsync({"Assets/Data/notes.txt"})
    )");
    Frames(2);
    // The label lists three keys, but notes.txt is not a template, so the count is 2. A failed
    // scene load still calls back, with nil.
    EXPECT_EQ(Run("return got.tower .. ' ' .. got.count .. ' ' .. tostring(got.missing)"), "Tower 2 true");
    EXPECT_EQ(Run("return got.scene.name .. ' ' .. tostring(got.scene.isLoaded)"), "Battle true");
    EXPECT_EQ(CountLines("DownloadDependenciesAsync for Assets/Data/notes.txt finish"), 1);

    Run(R"(Vorlin.AssetLoader.UnloadSceneAsync(got.scene, function(s) got.unloaded = (s ~= nil) end))");
    Frames(2);
    // The script's scene value stays readable after the unload and reports itself as not loaded.
    EXPECT_EQ(Run("return tostring(got.unloaded) .. ' ' .. tostring(got.scene.isLoaded)"), "true false");

    // The list load and this blocking load hold one reference each, so before is 2 and wallRefs is
    // 1 after the release. Both are globals because the next chunk subtracts them. A blocking load
    // that fails gives nil.
    EXPECT_EQ(Run(R"(
        local t = Vorlin.AssetLoader.LoadTemplateSync("Assets/Prefabs/Wall.prefab")
        before = AssetCatalogue.RefCount("Assets/Prefabs/Wall.prefab")
        Vorlin.AssetLoader.ReleaseTemplate(t)
        wallRefs = AssetCatalogue.RefCount("Assets/Prefabs/Wall.prefab")
        return t.name .. ' ' .. tostring(Vorlin.AssetLoader.LoadTemplateSync("Assets/Prefabs/None.prefab"))
    )"),
              "Wall nil");
    EXPECT_EQ(Run("return before - wallRefs"), "1");  // the list load above holds the other reference
}

TEST_F(AssetBinding, TemplatesAndScriptsSetTheSpriteLoader) {
    Write("Assets/Prefabs/Icon.prefab", R"({"name": "Icon", "components": [
        {"type": "Image"},
        {"type": "Vorlin.ImageSpriteLoader", "Target": {"ref": "", "component": "Image"},
         "SpriteReference": "Assets/UI/Icons.png", "SpriteKey": "coin"}]})");
    Run(R"(
        Vorlin.AssetLoader.LoadTemplateAsync("Assets/Prefabs/Icon.prefab", function(t)
            icon = Object.Instantiate(t)
        end)
    )");
    // Two loads run one after the other here: first the template, then the sprite that its
    // instance asks for.
    Frames(3);
    EXPECT_EQ(Run("return icon:GetComponent(Image).sprite.key"), "Assets/UI/Icons.png[coin]");
    Run(R"(icon:GetComponent(Vorlin.ImageSpriteLoader).SpriteKey = "gem")");
    EXPECT_EQ(Run("return icon:GetComponent(Vorlin.ImageSpriteLoader).SpriteKey"), "gem");
    // Writing the property from a script starts the load immediately, before any frame is stepped.
    EXPECT_EQ(catalogue->PendingCount(), 1u);
    Frames(1);
    EXPECT_EQ(catalogue->RefCount("Assets/UI/Icons.png[gem]"), 1);
    EXPECT_EQ(Run("return icon:GetComponent(Image).sprite.key"), "Assets/UI/Icons.png[gem]");
    // The finder searches its own list, which nothing has filled, so a sprite loaded elsewhere is
    // not found and the miss arrives as nil.
    EXPECT_EQ(Run("return tostring(Vorlin.SpriteFinder.Instance:Find('coin'))"), "nil");
}

}  // namespace
