/*
 * Edits the waves of the level given to Init, working on the shared record itself. New, pasted and
 * deleted waves change level_obj->waves, and RefreshWaves then updates the rows from it. Nothing
 * is written until Save, which also refreshes the main window.
 */
#include "world/editor/MapEditorWaves.h"

#include <algorithm>

#include "world/editor/EditorInput.h"
#include "world/editor/EditorRows.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorMain.h"
#include "world/editor/MapEditorWave.h"

namespace world {

namespace {
using Level = MapEditorSavedLevel::Level;
using Wave = MapEditorSavedLevel::Wave;
engine::Ref<MapEditorWaves> g_ui;
int WaveNumber(const Wave& w) {
    return w.wave;
}
}  // namespace

MapEditorWaves* MapEditorWaves::UI() {
    return g_ui.Get();
}

void MapEditorWaves::Start() {
    editor::RegisterHidden(g_ui, this);
    editor::OnClick(bt_new, this, &MapEditorWaves::NewWave);
    editor::OnClick(bt_save, this, &MapEditorWaves::Save);
    editor::OnClick(bt_pase, this, &MapEditorWaves::Paste);
}

void MapEditorWaves::OnDestroy() {
    if (g_ui.Get() == this) g_ui.Reset();
}

void MapEditorWaves::Init(std::shared_ptr<Level> level) {
    level_obj = std::move(level);
    // The null level is kept, so NewWave and Paste do nothing and RefreshWaves works on an empty
    // list; the texts and rows stay as they were.
    if (!level_obj) return;
    // With id_1 3, id_2 2 and id_3 0 the title is 策略3难度2普通; with id_3 1 it ends in 首领.
    editor::Show(text_name, "策略" + std::to_string(level_obj->id_1) + "难度" +
                                std::to_string(level_obj->id_2) + (level_obj->id_3 > 0 ? "首领" : "普通"));
    RefreshPowerTotal();
    RefreshWaves();
}

void MapEditorWaves::RefreshWaves() {
    static const std::vector<std::shared_ptr<Wave>> kNone;
    editor::RefreshRows(
        wave_ui, waves_ui, level_obj ? level_obj->waves : kNone, &WaveNumber,
        [this](MapEditorWave& row, const std::shared_ptr<Wave>& wave) { row.Init(level_obj, wave, this); });
}

void MapEditorWaves::RefreshPowerTotal() {
    editor::Show(text_power, "总战力" + editor::NumberText(level_obj ? editor::PowerOf(*level_obj) : 0.f));
}

void MapEditorWaves::Delete(const std::shared_ptr<Wave>& wave) {
    editor::DropRow(waves_ui, wave, &MapEditorWave::wave_obj);
    if (level_obj) {
        auto& waves = level_obj->waves;
        // Matched by pointer, because pasted waves can share a wave number with existing ones.
        if (auto it = std::find(waves.begin(), waves.end(), wave); it != waves.end()) waves.erase(it);
    }
    RefreshWaves();
}

void MapEditorWaves::NewWave() {
    if (!level_obj) return;
    std::vector<int> numbers;
    for (const auto& w : level_obj->waves)
        if (w) numbers.push_back(w->wave);
    auto wave = std::make_shared<Wave>();
    wave->wave = editor::NextNumber(numbers);
    level_obj->waves.push_back(std::move(wave));
    RefreshWaves();
    RefreshPowerTotal();
}

void MapEditorWaves::Save() {
    MapEditor::SavedLevel();
    gameObject()->SetActive(false);
    // The main window's rows compute their power text in their Init, so they need a refresh to
    // show the edited waves.
    if (MapEditorMain* main = MapEditorMain::UI()) main->RefreshLevels();
}

void MapEditorWaves::Paste() {
    const std::shared_ptr<Level> from = MapEditor::copy_level();
    if (!level_obj || !from) return;
    // Appending to a vector while iterating over it would invalidate the loop's iterators. With
    // this snapshot, a level of 3 waves pasted onto itself ends with 6.
    const std::vector<std::shared_ptr<Wave>> waves = from->waves;  // the copy may be this level
    // Each wave is cloned, so later edits do not reach the source level. Wave numbers are copied
    // unchanged and may repeat.
    for (const auto& w : waves)
        if (w) level_obj->waves.push_back(std::make_shared<Wave>(*w));
    RefreshPowerTotal();
    RefreshWaves();
}

}  // namespace world
