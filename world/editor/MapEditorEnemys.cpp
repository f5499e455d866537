/*
 * Keeps the rows of the enemies window in step with the enemy document. Adding or deleting changes
 * the document's list first, then RefreshEnemys brings the rows in line with it. Rows hold the
 * document's own shared records, so their edits need no copying back before Save.
 */
#include "world/editor/MapEditorEnemys.h"

#include <algorithm>

#include "world/editor/EditorInput.h"
#include "world/editor/EditorRows.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorEnemy.h"

namespace world {

namespace {
using Enemy = MapEditorSavedEnemy::Enemy;
engine::Ref<MapEditorEnemys> g_ui;
int EnemyNumber(const Enemy& e) {
    return e.id;
}
}  // namespace

MapEditorEnemys* MapEditorEnemys::UI() {
    return g_ui.Get();
}

void MapEditorEnemys::Start() {
    editor::RegisterHidden(g_ui, this);
    editor::OnClick(tb_new, this, &MapEditorEnemys::NewEnemy);
    editor::OnClick(tb_save, this, &MapEditorEnemys::Save);
}

void MapEditorEnemys::OnDestroy() {
    // Another instance being destroyed must not clear the registration of the window that holds
    // it.
    if (g_ui.Get() == this) g_ui.Reset();
}

void MapEditorEnemys::Init() {
    gameObject()->SetActive(true);
    RefreshEnemys();
}

void MapEditorEnemys::RefreshEnemys() {
    editor::RefreshRows(enemy_ui, enemys_ui, MapEditor::save_enemys()->enemys, &EnemyNumber,
                        [this](MapEditorEnemy& row, const std::shared_ptr<Enemy>& e) { row.Init(e, this); });
}

void MapEditorEnemys::Delete(const std::shared_ptr<Enemy>& enemy) {
    editor::DropRow(enemys_ui, enemy, &MapEditorEnemy::s_enemy);
    auto& list = MapEditor::save_enemys()->enemys;
    // The search compares pointers, not ids, so two kinds with the same id stay distinct.
    if (auto it = std::find(list.begin(), list.end(), enemy); it != list.end()) list.erase(it);
    RefreshEnemys();
}

void MapEditorEnemys::NewEnemy() {
    auto& list = MapEditor::save_enemys()->enemys;
    std::vector<int> ids;
    for (const auto& e : list)
        if (e) ids.push_back(e->id);
    auto enemy = std::make_shared<Enemy>();
    enemy->id = editor::NextNumber(ids);
    // Empty text rather than none, because none is written back as null.
    enemy->name = std::string();
    list.push_back(std::move(enemy));
    RefreshEnemys();
}

void MapEditorEnemys::Save() {
    MapEditor::SavedEnemy();
    gameObject()->SetActive(false);
}

}  // namespace world
