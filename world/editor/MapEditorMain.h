// The level editor's main window: the list of levels, a new level, the export and the enemies window.
#pragma once

#include <map>

#include "engine/core/Behaviour.h"
#include "world/editor/EditorFwd.h"

namespace world {

class MapEditorMain final : public engine::Behaviour {
public:
    /// The main window that registered first (null once it is destroyed).
    static MapEditorMain* UI();

    engine::Ref<engine::Button> bt_enemy;
    engine::Ref<engine::Button> bt_new;
    engine::Ref<engine::Button> bt_export;
    /// The level row template.
    engine::Ref<engine::GameObject> level_ui;
    /// Rows by level id.
    std::multimap<int, engine::Ref<MapEditorLevel>> levels_ui;

    void RefreshLevels();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OpenEnemies();
    void NewLevel();
    void Export();
};

}  // namespace world
