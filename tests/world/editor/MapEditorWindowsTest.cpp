/*
 * Runs the map editor's windows from their scene and works them as a user would, with clicks and
 * typed fields. Each test starts from empty documents in a temporary folder, and rows are found by
 * walking a window's list. The checks compare three places that may differ for a while: the
 * record, the text shown and the file. Level edits reach the file at once, while wave and enemy
 * edits wait for the save button of their window. After rows are added or removed, a frame is
 * stepped before they are looked up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"
#include "world/WorldTypes.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorEnemy.h"
#include "world/editor/MapEditorEnemys.h"
#include "world/editor/MapEditorLevel.h"
#include "world/editor/MapEditorMain.h"
#include "world/editor/MapEditorWave.h"
#include "world/editor/MapEditorWaves.h"

using namespace engine;
using namespace world;

namespace {

// Members are destroyed in reverse order, so the catalogue goes before the type registry and the
// player. The window pointers are not owned; they point to components of the loaded scene.
struct MapEditorWindows : ::testing::Test {
    vtest::TempDir dir;
    std::string previous = Application::PersistentDataPath();
    Player player;
    script::TypeRegistry reg;
    std::unique_ptr<AssetCatalogue> catalogue;
    MapEditorMain* main = nullptr;
    MapEditorWaves* waves = nullptr;
    MapEditorEnemys* enemies = nullptr;

    MapEditorWindows() {
        Application::SetPersistentDataPath(dir.Path());
        MapEditor::Reset();
        // The scene is built from these component types, so they are registered and the factory
        // installed before it loads.
        RegisterEngineTypes(reg);
        RegisterWorldTypes(reg);
        reg.InstallComponentFactory();
        catalogue = std::make_unique<AssetCatalogue>(
            std::make_shared<FolderContentSource>(vtest::SourceDir() / "content"));
        // Zero completion frames let the load finish within the call, so it can be checked without
        // a step.
        catalogue->SetCompletionFrames(0);
        auto scene = catalogue->LoadSceneAsync("Assets/Scenes/MapEditor.scene", LoadSceneMode::Single);
        EXPECT_TRUE(scene->IsDone() && scene->Error().empty()) << scene->Error();
        // One frame lets the scene's components start before their UI() pointers are read.
        Frame();
        main = MapEditorMain::UI();
        waves = MapEditorWaves::UI();
        enemies = MapEditorEnemys::UI();
    }
    ~MapEditorWindows() override {
        MapEditor::Reset();
        Application::SetPersistentDataPath(previous);
    }

    void Frame() { player.Step(0.02f); }
    static void Click(const Ref<Button>& b) {
        ASSERT_TRUE(b.Get());
        b.Get()->Click();
    }
    // What a designer does: focus, replace the text, leave the field.
    static void Enter(const Ref<InputField>& f, const std::string& text) {
        ASSERT_TRUE(f.Get());
        f.Get()->ActivateInputField();
        f.Get()->SetText(text);
        f.Get()->DeactivateInputField();
    }
    static std::string Shown(const Ref<InputField>& f) { return f.Get()->text(); }
    static std::string Shown(const Ref<Text>& t) { return t.Get()->text(); }
    // The live rows of a window, in the order they are shown.
    template <class Row>
    static std::vector<Row*> RowsOf(Behaviour* window) {
        std::vector<Row*> out;
        Transform* list = window->transform()->Find("List");
        for (int i = 0; list && i < list->childCount(); ++i) {
            GameObject* go = list->GetChild(i)->gameObject();
            // Inactive objects and rows already marked for destruction may still hang in the list,
            // so both are left out.
            if (go->activeSelf() && !go->IsDestroying())
                if (Row* r = go->GetComponent<Row>()) out.push_back(r);
        }
        return out;
    }
    std::string File(const char* name) {
        std::ifstream in(dir.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Adds a level, opens it through its edit button and adds count waves by clicks. Returns the
    // first wave row, or null when count is 0.
    MapEditorWave* OpenFirstLevelWithWaves(int count) {
        Click(main->bt_new);
        Frame();
        Click(RowsOf<MapEditorLevel>(main).at(0)->bt_edite);
        for (int i = 0; i < count; ++i)
            Click(waves->bt_new);
        Frame();
        return count ? RowsOf<MapEditorWave>(waves).at(0) : nullptr;
    }
};

TEST_F(MapEditorWindows, WindowsWireUpAndHideTheSecondaryOnes) {
    ASSERT_TRUE(main && waves && enemies);
    EXPECT_FALSE(waves->gameObject()->activeSelf());
    EXPECT_FALSE(enemies->gameObject()->activeSelf());
    EXPECT_FALSE(main->level_ui.Get()->activeSelf()) << "the row template hides";
    Click(main->bt_enemy);
    EXPECT_TRUE(enemies->gameObject()->activeSelf());
}

TEST_F(MapEditorWindows, LevelEditsAreSavedAtOnce) {
    Click(main->bt_new);
    Click(main->bt_new);
    Frame();
    EXPECT_EQ(MapEditor::save_levels()->maxId, 2);
    auto rows = RowsOf<MapEditorLevel>(main);
    ASSERT_EQ(rows.size(), 2u);
    Enter(rows[1]->id_1, " 3 ");
    Enter(rows[1]->id_3, "boss");
    EXPECT_EQ(Shown(rows[1]->id_3), "0") << "refused: the record is shown again";
    // No save button was clicked: after a reset, the 3 can come only from a file that the edit
    // itself wrote.
    MapEditor::Reset();
    MapEditor::Load();
    ASSERT_EQ(MapEditor::save_levels()->levels.size(), 2u);
    EXPECT_EQ(MapEditor::save_levels()->levels[1]->id_1, 3);

    Click(main->bt_export);
    // Neither level has waves, so nothing follows the tab. The first has id_1 0, giving (0 - 1) *
    // 10 = -10; the second has 3, giving 20.
    EXPECT_EQ(File("excel.txt"),
              "\xEF\xBB\xBF"
              "-10\t\n20\t\n");
}

TEST_F(MapEditorWindows, WaveRowsTakeDefaultsWholeTimesAndPowerUntilSaved) {
    // An enemy kind with id 6 and power 1.5, saved.
    Click(main->bt_enemy);
    Click(enemies->tb_new);
    Frame();
    MapEditorEnemy* kind = RowsOf<MapEditorEnemy>(enemies).at(0);
    Enter(kind->input_id, "6");
    Enter(kind->input_power, "1.5");
    Enter(kind->input_name, "  archer ");
    EXPECT_EQ(File("enemy.bin"), "") << "enemy edits wait for their save";
    Click(enemies->tb_save);
    EXPECT_FALSE(enemies->gameObject()->activeSelf());
    EXPECT_NE(File("enemy.bin").find(R"({"id":6,"name":"archer","power":1.5})"), std::string::npos);

    MapEditorWave* row = OpenFirstLevelWithWaves(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(Shown(waves->text_name), "策略0难度0普通");
    const auto& wave = row->wave_obj;
    // An enemy id also fills in the times: 8 and 40 for id 6, 1 and 40 for id 12 below.
    Enter(row->input_enemyId, "6");
    EXPECT_EQ(wave->timeS, 8);
    EXPECT_EQ(wave->timeT, 40);
    EXPECT_EQ(Shown(row->input_startTime), "8");
    Enter(row->input_enemyNumber, "4");
    // Four enemies of power 1.5 make 6. The level total has just this one wave to count.
    EXPECT_FLOAT_EQ(wave->p, 6);
    EXPECT_EQ(Shown(row->text_power), "6");
    EXPECT_EQ(Shown(waves->text_power), "总战力6");
    Enter(row->input_startTime, "2.5");
    EXPECT_EQ(wave->timeS, 8) << "whole seconds only";
    EXPECT_EQ(Shown(row->input_startTime), "8");
    Enter(row->input_enemyId, "12");
    EXPECT_EQ(wave->timeS, 1);
    EXPECT_EQ(wave->timeT, 40);
    EXPECT_EQ(Shown(row->text_power), "0") << "no kind 12: the label shows 0, the power stays";
    EXPECT_FLOAT_EQ(wave->p, 6);

    EXPECT_EQ(File("mapeditor.bin").find("\"eId\""), std::string::npos) << "wave edits wait for their save";
    Click(waves->bt_save);
    EXPECT_FALSE(waves->gameObject()->activeSelf());
    // The saved record pairs enemy 12 with the power 6 worked out for kind 6, since an unknown
    // kind leaves the stored power as it was.
    EXPECT_NE(File("mapeditor.bin")
                  .find(R"({"wave":1,"eId":12,"eNum":4,"timeS":1.0,"timeT":40.0,"pos":0,"p":6.0})"),
              std::string::npos);
    Frame();
    EXPECT_EQ(Shown(RowsOf<MapEditorLevel>(main).at(0)->power), " 6");
}

TEST_F(MapEditorWindows, NumbersStayUniqueAndRowsKeepTheirRecords) {
    OpenFirstLevelWithWaves(3);
    auto rows = RowsOf<MapEditorWave>(waves);
    ASSERT_EQ(rows.size(), 3u);
    // These read as 2, 3 and 3, the numbers of the other two rows, so the row goes back to 1.
    // Spelling does not matter: 07 is accepted below as 7.
    for (const char* taken : {"2", "03", " 3"}) {
        Enter(rows[0]->input_wave, taken);
        EXPECT_EQ(rows[0]->wave_obj->wave, 1) << taken;
        EXPECT_EQ(Shown(rows[0]->input_wave), "1");
    }
    Enter(rows[0]->input_wave, "07");
    EXPECT_EQ(rows[0]->wave_obj->wave, 7);

    // Paste this level's waves into itself: the numbers repeat and every record keeps a row.
    Click(RowsOf<MapEditorLevel>(main).at(0)->bt_copy);
    Click(waves->bt_pase);
    Frame();
    const auto level = MapEditor::save_levels()->levels.at(0);
    ASSERT_EQ(level->waves.size(), 6u);
    rows = RowsOf<MapEditorWave>(waves);
    ASSERT_EQ(rows.size(), 6u);
    // waves_ui can hold several rows under one number, which a paste needs: the numbers are now 7,
    // 2, 3, 7, 2, 3.
    EXPECT_EQ(waves->waves_ui.count(7), 2u);
    // These copies of the shared pointers keep both records alive, so identity can still be
    // compared after the delete.
    const auto original = level->waves[0], pasted = level->waves[3];
    EXPECT_NE(original, pasted);
    Click(rows[3]->bt_delete);
    Frame();
    ASSERT_EQ(level->waves.size(), 5u);
    EXPECT_EQ(level->waves[0], original) << "the pasted copy went, not the first wave numbered 7";
    EXPECT_EQ(std::find(level->waves.begin(), level->waves.end(), pasted), level->waves.end());
    EXPECT_EQ(RowsOf<MapEditorWave>(waves).size(), 5u);

    // A new wave avoids the numbers in use: count + 1 = 6 is free.
    Click(waves->bt_new);
    // The record is in the level as soon as the click returns, so no frame is needed. The numbers
    // are now 7, 2, 3, 2, 3, 6.
    EXPECT_EQ(level->waves.back()->wave, 6);
    Click(waves->bt_new);
    EXPECT_EQ(level->waves.back()->wave, 8) << "7 is taken: the largest + 1";
}

}  // namespace
