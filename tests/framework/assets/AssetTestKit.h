// Fixture of the asset suites: a player, a type registry, a content folder behind an asset catalogue, and
// the log lines written meanwhile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "framework/assets/AssetLoader.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

namespace vtest {

class AssetTest : public ::testing::Test {
protected:
    AssetTest() {
        engine::RegisterMathTypes(reg);
        engine::RegisterCoreTypes(reg);
        // Lets templates create components by their registered type name.
        reg.InstallComponentFactory();
        // A 4 x 2 PNG header is all the catalogue reads of an image.
        const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x02", 24);
        Write("Assets/Prefabs/Tower.prefab", R"({"name": "Tower"})");
        Write("Assets/Prefabs/Wall.prefab", R"({"name": "Wall"})");
        // "Nope" is registered nowhere, which makes this a file that can be read but not built.
        Write("Assets/Prefabs/Broken.prefab", R"({"name": "Broken", "components": [{"type": "Nope"}]})");
        Write("Assets/Data/notes.txt", "notes");
        Write("Assets/Scenes/Battle.scene", R"({"name": "Battle", "objects": [{"name": "Ground"}]})");
        Write("Assets/UI/Icons.png", png);
        // The two sprites split the 4 x 2 image: coin starts at x = 0, and gem at x = 2, where
        // coin ends.
        Write(
            "Assets/UI/Icons.png.sprites.json",
            R"({"sprites": [{"name": "coin", "rect": [0, 0, 2, 2]}, {"name": "gem", "rect": [2, 0, 2, 2]}]})");
        Write("Assets/UI/Banner.png", png);
        // A non-template sits between two templates, so list loads have something to filter out.
        Write("labels.json", R"({"Defences": ["Assets/Prefabs/Tower.prefab", "Assets/Data/notes.txt",
                                              "Assets/Prefabs/Wall.prefab"]})");
        // Created after the files and labels.json are written, so the standard content is in place
        // from the start.
        catalogue = std::make_unique<engine::AssetCatalogue>(
            std::make_shared<engine::FolderContentSource>(dir.Path()));
        // The loader's state is static and may hold entries from an earlier test.
        Vorlin::AssetLoader::ResetForTests();
        m_console.Clear();  // only what the test causes
    }
    // A destructor's body runs before the members are destroyed, so the loader drops its handles
    // while the catalogue and the player still exist.
    ~AssetTest() override { Vorlin::AssetLoader::ResetForTests(); }

    void Write(const std::string& key, const std::string& text) { dir.Write(key, text); }
    // Tests count in frames, because the catalogue's completion delay is set in frames, not
    // seconds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            player.Step(0.02f);
    }
    int CountLines(const std::string& text) { return m_console.Count(text); }

    // Declared first and therefore destroyed last, after the catalogue and the registry.
    engine::Player player;
    engine::script::TypeRegistry reg;
    TempDir dir;
    std::unique_ptr<engine::AssetCatalogue> catalogue;

private:
    vtest::ConsoleCapture m_console;
};

}  // namespace vtest
