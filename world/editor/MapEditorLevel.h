// One row of the main window: a level's three numbers (saved as soon as they are edited), its power, and the
// buttons that open its waves and copy them.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "world/editor/EditorFwd.h"
#include "world/editor/MapEditorSavedLevel.h"

namespace world {

class MapEditorLevel final : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> id_1;
    engine::Ref<engine::InputField> id_2;
    engine::Ref<engine::InputField> id_3;
    engine::Ref<engine::Text> power;
    engine::Ref<engine::Button> bt_edite;
    engine::Ref<engine::Button> bt_copy;
    std::shared_ptr<MapEditorSavedLevel::Level> level_obj;

    /// Shows the level's numbers and the sum of its waves' power.
    void Init(std::shared_ptr<MapEditorSavedLevel::Level> level);

private:
    void EditId1(const std::string& text);
    void EditId2(const std::string& text);
    void EditId3(const std::string& text);
    void Edit(const engine::Ref<engine::InputField>& field, int MapEditorSavedLevel::Level::*member,
              const std::string& text);
    void OpenWaves();
    void Copy();

    bool m_wired = false;
};

}  // namespace world
