// One row of the enemies window: an enemy kind's id, name and power, and its delete button. Edits stay in
// memory until the window's save.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "world/editor/EditorFwd.h"
#include "world/editor/MapEditorSavedEnemy.h"

namespace world {

class MapEditorEnemy final : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> input_id;
    engine::Ref<engine::InputField> input_name;
    engine::Ref<engine::InputField> input_power;
    engine::Ref<engine::Button> bt_delete;
    std::shared_ptr<MapEditorSavedEnemy::Enemy> s_enemy;
    engine::Ref<MapEditorEnemys> enemys_ui;

    void Init(std::shared_ptr<MapEditorSavedEnemy::Enemy> enemy, MapEditorEnemys* window);

private:
    void EditId(const std::string& text);
    void EditName(const std::string& text);
    void EditPower(const std::string& text);
    void Remove();

    bool m_wired = false;
};

}  // namespace world
