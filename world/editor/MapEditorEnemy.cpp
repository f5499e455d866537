/*
 * Binds one row's input fields to a shared Enemy record. Init takes the record and shows it, the
 * edit handlers write typed text back into that same object, and Remove passes it to the owning
 * window. The edit handlers ignore input while the record is null.
 */
#include "world/editor/MapEditorEnemy.h"

#include "world/editor/EditorInput.h"
#include "world/editor/EditorRows.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorEnemys.h"

namespace world {

using Enemy = MapEditorSavedEnemy::Enemy;

void MapEditorEnemy::Init(std::shared_ptr<Enemy> enemy, MapEditorEnemys* window) {
    s_enemy = std::move(enemy);
    enemys_ui = window;
    // The handlers read s_enemy when they fire, so a later Init with another record needs no
    // second wiring.
    if (!m_wired) {
        m_wired = true;
        editor::OnEndEdit(input_id, this, &MapEditorEnemy::EditId);
        editor::OnEndEdit(input_name, this, &MapEditorEnemy::EditName);
        editor::OnEndEdit(input_power, this, &MapEditorEnemy::EditPower);
        editor::OnClick(bt_delete, this, &MapEditorEnemy::Remove);
    }
    if (!s_enemy) return;
    editor::Show(input_id, std::to_string(s_enemy->id));
    editor::Show(input_name, s_enemy->name.value_or(""));
    editor::Show(input_power, editor::NumberText(s_enemy->power));
}

void MapEditorEnemy::EditId(const std::string& text) {
    if (s_enemy)
        editor::TakeUniqueNumber(text, input_id, MapEditor::save_enemys()->enemys, s_enemy, &Enemy::id);
}

void MapEditorEnemy::EditName(const std::string& text) {
    if (s_enemy) s_enemy->name = std::string(editor::Trim(text));
}

void MapEditorEnemy::EditPower(const std::string& text) {
    if (!s_enemy) return;
    // Text that does not parse leaves the power unchanged and puts the stored number back in the
    // field.
    if (const auto v = editor::ParseNumber(text))
        s_enemy->power = *v;
    else
        editor::Show(input_power, editor::NumberText(s_enemy->power));
}

void MapEditorEnemy::Remove() {
    if (MapEditorEnemys* w = enemys_ui.Get()) w->Delete(s_enemy);
}

}  // namespace world
