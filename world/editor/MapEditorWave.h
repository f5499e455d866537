// One row of the waves window: a wave's numbers, its power and its delete button. Edits stay in memory
// until the window's save.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "world/editor/EditorFwd.h"
#include "world/editor/MapEditorSavedLevel.h"

namespace world {

class MapEditorWave final : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> input_wave;
    engine::Ref<engine::InputField> input_enemyId;
    engine::Ref<engine::InputField> input_enemyNumber;
    engine::Ref<engine::InputField> input_startTime;
    engine::Ref<engine::InputField> input_totalTime;
    engine::Ref<engine::InputField> input_bornPos;
    engine::Ref<engine::Text> text_power;
    engine::Ref<engine::Button> bt_delete;
    std::shared_ptr<MapEditorSavedLevel::Level> level_obj;
    std::shared_ptr<MapEditorSavedLevel::Wave> wave_obj;
    engine::Ref<MapEditorWaves> waves_ui;

    /// Start and total time of a wave of this enemy kind, seconds (1 and 40 for kinds without their own).
    static float GetDefaultStartTime(int enemyId);
    static float GetDefaultTotalTime(int enemyId);

    void Init(std::shared_ptr<MapEditorSavedLevel::Level> level,
              std::shared_ptr<MapEditorSavedLevel::Wave> wave, MapEditorWaves* window);
    /// The wave's power from its enemy kind (kept when no kind has its id), then the window's total.
    void RefreshPower();

private:
    void EditWave(const std::string& text);
    void EditEnemyId(const std::string& text);
    void EditEnemyNumber(const std::string& text);
    void EditStartTime(const std::string& text);
    void EditTotalTime(const std::string& text);
    void EditBornPos(const std::string& text);
    void Remove();
    void ShowAll();

    bool m_wired = false;
};

}  // namespace world
