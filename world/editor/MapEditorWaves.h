// The waves window of one level: its rows of waves, new waves, pasting the copied level's waves, and the
// save button that writes the level document.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Behaviour.h"
#include "world/editor/EditorFwd.h"
#include "world/editor/MapEditorSavedLevel.h"

namespace world {

class MapEditorWaves final : public engine::Behaviour {
public:
    /// The waves window that registered first (null once it is destroyed).
    static MapEditorWaves* UI();

    engine::Ref<engine::Text> text_name;
    engine::Ref<engine::Text> text_power;
    engine::Ref<engine::Button> bt_new;
    engine::Ref<engine::Button> bt_save;
    engine::Ref<engine::Button> bt_pase;
    /// The wave row template.
    engine::Ref<engine::GameObject> wave_ui;
    /// Rows by wave number.
    std::multimap<int, engine::Ref<MapEditorWave>> waves_ui;
    std::shared_ptr<MapEditorSavedLevel::Level> level_obj;

    /// Shows the level: its name ("策略<id_1>难度<id_2>首领|普通"), power total and waves.
    void Init(std::shared_ptr<MapEditorSavedLevel::Level> level);
    void RefreshWaves();
    /// "总战力" and the sum of the waves' power.
    void RefreshPowerTotal();
    /// Removes this wave record and its row.
    void Delete(const std::shared_ptr<MapEditorSavedLevel::Wave>& wave);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void NewWave();
    void Save();
    void Paste();
};

}  // namespace world
