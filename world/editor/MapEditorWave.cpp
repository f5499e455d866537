/*
 * Edits one wave of a level and keeps its power in step with the enemy kinds. Init stores the
 * shared records and fills the fields; the edit handlers then change the wave in place. A new
 * enemy kind also resets both times from a table. Changes of kind or count run RefreshPower, which
 * updates the wave and then asks the window for a new total.
 */
#include "world/editor/MapEditorWave.h"

#include "world/editor/EditorInput.h"
#include "world/editor/EditorRows.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorWaves.h"

namespace world {

namespace {
struct Defaults {
    float start, total;
};
// By enemy kind id, 1 to 11.
constexpr Defaults kDefaults[] = {{1, 50}, {1, 50}, {3, 40}, {2, 30}, {4, 50}, {8, 40},
                                  {7, 40}, {2, 30}, {7, 40}, {2, 30}, {3, 40}};
constexpr Defaults kOther{1, 40};

// Ids start at 1 and the array at 0, so id 6 reads entry 5, giving 8 and 40. Ids such as 0 or 12
// fall back to kOther, 1 and 40. The upper bound must match the number of table entries.
const Defaults& DefaultsOf(int id) {
    return id >= 1 && id <= 11 ? kDefaults[id - 1] : kOther;
}
}  // namespace

float MapEditorWave::GetDefaultStartTime(int enemyId) {
    return DefaultsOf(enemyId).start;
}

float MapEditorWave::GetDefaultTotalTime(int enemyId) {
    return DefaultsOf(enemyId).total;
}

void MapEditorWave::Init(std::shared_ptr<MapEditorSavedLevel::Level> level,
                         std::shared_ptr<MapEditorSavedLevel::Wave> wave, MapEditorWaves* window) {
    level_obj = std::move(level);
    wave_obj = std::move(wave);
    waves_ui = window;
    if (!m_wired) {
        m_wired = true;
        editor::OnEndEdit(input_wave, this, &MapEditorWave::EditWave);
        editor::OnEndEdit(input_enemyId, this, &MapEditorWave::EditEnemyId);
        editor::OnEndEdit(input_enemyNumber, this, &MapEditorWave::EditEnemyNumber);
        editor::OnEndEdit(input_startTime, this, &MapEditorWave::EditStartTime);
        editor::OnEndEdit(input_totalTime, this, &MapEditorWave::EditTotalTime);
        editor::OnEndEdit(input_bornPos, this, &MapEditorWave::EditBornPos);
        editor::OnClick(bt_delete, this, &MapEditorWave::Remove);
    }
    ShowAll();
    // Recomputed on each Init, so a kind's power changed in the enemies window reaches the wave
    // when its row is set up again.
    RefreshPower();
}

void MapEditorWave::ShowAll() {
    if (!wave_obj) return;
    editor::Show(input_wave, std::to_string(wave_obj->wave));
    editor::Show(input_enemyId, std::to_string(wave_obj->eId));
    editor::Show(input_enemyNumber, std::to_string(wave_obj->eNum));
    editor::Show(input_startTime, editor::NumberText(wave_obj->timeS));
    editor::Show(input_totalTime, editor::NumberText(wave_obj->timeT));
    editor::Show(input_bornPos, std::to_string(wave_obj->pos));
}

void MapEditorWave::RefreshPower() {
    if (!wave_obj) return;
    // Stays on screen when no kind matches, while the record's p keeps its earlier value.
    editor::Show(text_power, "0");
    // The loop does not stop at a match, so among kinds with the same id the last one decides. A
    // kind of power 2.5 with eNum 4 gives 10.
    for (const auto& kind : MapEditor::save_enemys()->enemys) {
        if (!kind || kind->id != wave_obj->eId) continue;
        wave_obj->p = kind->power * static_cast<float>(wave_obj->eNum);
        editor::Show(text_power, editor::NumberText(wave_obj->p));
    }
    // Comes after p is stored, since the window's total is summed from the waves.
    if (MapEditorWaves* w = waves_ui.Get()) w->RefreshPowerTotal();
}

void MapEditorWave::EditWave(const std::string& text) {
    // Stands in for the wave list when there is no level. Being a named object of the same type,
    // it lets the conditional below yield a reference instead of copying the level's vector.
    static const std::vector<std::shared_ptr<MapEditorSavedLevel::Wave>> kNone;
    if (wave_obj)
        editor::TakeUniqueNumber(text, input_wave, level_obj ? level_obj->waves : kNone, wave_obj,
                                 &MapEditorSavedLevel::Wave::wave);
}

void MapEditorWave::EditEnemyId(const std::string& text) {
    // On success eId already holds the new number, so the lookups below use the new kind. Times
    // typed earlier are overwritten: choosing kind 5 sets 4 and 50.
    if (!wave_obj || !editor::TakeWholeNumber(text, input_enemyId, wave_obj->eId)) return;
    wave_obj->timeS = GetDefaultStartTime(wave_obj->eId);
    wave_obj->timeT = GetDefaultTotalTime(wave_obj->eId);
    editor::Show(input_startTime, editor::NumberText(wave_obj->timeS));
    editor::Show(input_totalTime, editor::NumberText(wave_obj->timeT));
    RefreshPower();
}

void MapEditorWave::EditEnemyNumber(const std::string& text) {
    if (wave_obj && editor::TakeWholeNumber(text, input_enemyNumber, wave_obj->eNum)) RefreshPower();
}

// Times are whole seconds: 2.5 is refused.
void MapEditorWave::EditStartTime(const std::string& text) {
    if (wave_obj) editor::TakeWholeNumber(text, input_startTime, wave_obj->timeS);
}

// No power refresh is needed here, as p depends on the kind and the count but not on the times.
void MapEditorWave::EditTotalTime(const std::string& text) {
    if (wave_obj) editor::TakeWholeNumber(text, input_totalTime, wave_obj->timeT);
}

void MapEditorWave::EditBornPos(const std::string& text) {
    if (wave_obj) editor::TakeWholeNumber(text, input_bornPos, wave_obj->pos);
}

void MapEditorWave::Remove() {
    if (MapEditorWaves* w = waves_ui.Get()) w->Delete(wave_obj);
}

}  // namespace world
