/*
 * Loads the editor's documents when the window starts and lists the levels as rows. New levels go
 * into the shared document, are saved, and then appear through RefreshLevels.
 */
#include "world/editor/MapEditorMain.h"

#include "world/editor/EditorRows.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorEnemys.h"
#include "world/editor/MapEditorLevel.h"

namespace world {

namespace {
engine::Ref<MapEditorMain> g_ui;
int LevelNumber(const MapEditorSavedLevel::Level& l) {
    return l.id;
}
}  // namespace

MapEditorMain* MapEditorMain::UI() {
    return g_ui.Get();
}

void MapEditorMain::Start() {
    // The first window keeps the slot; a later one still works but is not returned by UI.
    if (g_ui.IsNull()) g_ui = this;
    // Must come before RefreshLevels, which reads the loaded document.
    MapEditor::Load();
    editor::OnClick(bt_enemy, this, &MapEditorMain::OpenEnemies);
    editor::OnClick(bt_new, this, &MapEditorMain::NewLevel);
    editor::OnClick(bt_export, this, &MapEditorMain::Export);
    RefreshLevels();
}

void MapEditorMain::OnDestroy() {
    if (g_ui.Get() == this) g_ui.Reset();
}

void MapEditorMain::RefreshLevels() {
    editor::RefreshRows(level_ui, levels_ui, MapEditor::save_levels()->levels, &LevelNumber,
                        [](MapEditorLevel& row, const auto& level) { row.Init(level); });
}

void MapEditorMain::OpenEnemies() {
    if (MapEditorEnemys* w = MapEditorEnemys::UI())
        w->Init();
    else
        engine::Debug::LogWarning("MapEditor: no enemies window");
}

void MapEditorMain::NewLevel() {
    auto doc = MapEditor::save_levels();
    auto level = std::make_shared<MapEditorSavedLevel::Level>();
    // The counter is raised before use: with maxId 7 the new level gets id 8 and maxId becomes 8,
    // which the save below then stores.
    level->id = ++doc->maxId;
    doc->levels.push_back(std::move(level));
    MapEditor::SavedLevel();
    RefreshLevels();
}

void MapEditorMain::Export() {
    MapEditor::ExportLevel();
}

}  // namespace world
