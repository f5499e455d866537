/*
 * Shows one level in the main window and writes edits of its three numbers straight to the shared
 * record. All three edit handlers go through Edit, which saves the level document after an
 * accepted number. The two buttons pass the same record on, to the waves window or to the editor's
 * copy slot.
 */
#include "world/editor/MapEditorLevel.h"

#include "world/editor/EditorInput.h"
#include "world/editor/EditorRows.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorWaves.h"

namespace world {

using Level = MapEditorSavedLevel::Level;

void MapEditorLevel::Init(std::shared_ptr<Level> level) {
    level_obj = std::move(level);
    if (!m_wired) {
        m_wired = true;
        editor::OnEndEdit(id_1, this, &MapEditorLevel::EditId1);
        editor::OnEndEdit(id_2, this, &MapEditorLevel::EditId2);
        editor::OnEndEdit(id_3, this, &MapEditorLevel::EditId3);
        editor::OnClick(bt_edite, this, &MapEditorLevel::OpenWaves);
        editor::OnClick(bt_copy, this, &MapEditorLevel::Copy);
    }
    // Checked after the wiring, so a row first given a null level still has its handlers when a
    // later Init brings a real one.
    if (!level_obj) return;
    editor::Show(id_1, std::to_string(level_obj->id_1));
    editor::Show(id_2, std::to_string(level_obj->id_2));
    editor::Show(id_3, std::to_string(level_obj->id_3));
    editor::Show(power, " " + editor::NumberText(editor::PowerOf(*level_obj)));
}

void MapEditorLevel::EditId1(const std::string& text) {
    Edit(id_1, &Level::id_1, text);
}
void MapEditorLevel::EditId2(const std::string& text) {
    Edit(id_2, &Level::id_2, text);
}
void MapEditorLevel::EditId3(const std::string& text) {
    Edit(id_3, &Level::id_3, text);
}

void MapEditorLevel::Edit(const engine::Ref<engine::InputField>& field, int Level::*member,
                          const std::string& text) {
    // The field is passed by reference and changed in place. The null check must come first, and
    // refused text causes no save.
    if (level_obj && editor::TakeWholeNumber(text, field, (*level_obj).*member)) MapEditor::SavedLevel();
}

void MapEditorLevel::OpenWaves() {
    MapEditorWaves* w = MapEditorWaves::UI();
    if (!w) {
        engine::Debug::LogWarning("MapEditor: no waves window");
        return;
    }
    w->gameObject()->SetActive(true);
    w->Init(level_obj);
}

void MapEditorLevel::Copy() {
    MapEditor::SetCopyLevel(level_obj);
}

}  // namespace world
