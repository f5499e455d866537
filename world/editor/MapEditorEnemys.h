// The enemies window: rows of enemy kinds, new kinds, and the save button that writes the enemy document.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Behaviour.h"
#include "world/editor/EditorFwd.h"
#include "world/editor/MapEditorSavedEnemy.h"

namespace world {

class MapEditorEnemys final : public engine::Behaviour {
public:
    /// The enemies window that registered first (null once it is destroyed).
    static MapEditorEnemys* UI();

    engine::Ref<engine::Button> tb_new;
    engine::Ref<engine::Button> tb_save;
    /// The enemy row template.
    engine::Ref<engine::GameObject> enemy_ui;
    /// Rows by enemy id.
    std::multimap<int, engine::Ref<MapEditorEnemy>> enemys_ui;

    /// Shows the window and its rows.
    void Init();
    void RefreshEnemys();
    /// Removes this enemy kind and its row.
    void Delete(const std::shared_ptr<MapEditorSavedEnemy::Enemy>& enemy);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void NewEnemy();
    void Save();
};

}  // namespace world
