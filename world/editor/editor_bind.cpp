// Script and template view of the level editor: its documents and files, and the windows the editor scene
// wires by field name.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkTypes.h"
#include "world/WorldTypes.h"
#include "world/editor/MapEditor.h"
#include "world/editor/MapEditorEnemy.h"
#include "world/editor/MapEditorEnemys.h"
#include "world/editor/MapEditorLevel.h"
#include "world/editor/MapEditorMain.h"
#include "world/editor/MapEditorWave.h"
#include "world/editor/MapEditorWaves.h"

namespace world {

namespace {
using Level = MapEditorSavedLevel::Level;
using Wave = MapEditorSavedLevel::Wave;
using Enemy = MapEditorSavedEnemy::Enemy;
// Flags for the data fields of the level and enemy documents, which scripts work with.
constexpr uint32_t kRecord = engine::script::kScript | engine::script::kDebug;
// Flags for the window fields that the scene fills in; they carry the template flag in place of
// the script flag.
constexpr uint32_t kScene = engine::script::kTemplate | engine::script::kDebug;

// The windows: fields are set by the editor scene; the records a row edits are set by its window.
void RegisterWindowTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    // UI is registered with a getter alone, since the window sets its own registration in Start
    // and clears it in OnDestroy. The row map levels_ui is left to the C++ side.
    Class<MapEditorMain, engine::Behaviour>(reg, "MapEditorMain")
        .StaticProperty<&MapEditorMain::UI>()
        .Field<&MapEditorMain::bt_enemy>(kScene)
        .Field<&MapEditorMain::bt_new>(kScene)
        .Field<&MapEditorMain::bt_export>(kScene)
        .Field<&MapEditorMain::level_ui>(kScene)
        .Method<&MapEditorMain::RefreshLevels>();
    // level_obj has the debug flag alone because RefreshLevels supplies it through the row's Init;
    // it is not a field for the scene to fill.
    Class<MapEditorLevel, engine::Behaviour>(reg, "MapEditorLevel")
        .Field<&MapEditorLevel::id_1>(kScene)
        .Field<&MapEditorLevel::id_2>(kScene)
        .Field<&MapEditorLevel::id_3>(kScene)
        .Field<&MapEditorLevel::power>(kScene)
        .Field<&MapEditorLevel::bt_edite>(kScene)
        .Field<&MapEditorLevel::bt_copy>(kScene)
        .Field<&MapEditorLevel::level_obj>(kDebug);
    // Init has to come before the other methods are useful: without a level, RefreshWaves works on
    // an empty list and RefreshPowerTotal shows a sum of 0.
    Class<MapEditorWaves, engine::Behaviour>(reg, "MapEditorWaves")
        .StaticProperty<&MapEditorWaves::UI>()
        .Field<&MapEditorWaves::text_name>(kScene)
        .Field<&MapEditorWaves::text_power>(kScene)
        .Field<&MapEditorWaves::bt_new>(kScene)
        .Field<&MapEditorWaves::bt_save>(kScene)
        .Field<&MapEditorWaves::bt_pase>(kScene)
        .Field<&MapEditorWaves::wave_ui>(kScene)
        .Field<&MapEditorWaves::level_obj>(kDebug)
        .Method<&MapEditorWaves::Init>()
        .Method<&MapEditorWaves::RefreshWaves>()
        .Method<&MapEditorWaves::RefreshPowerTotal>()
        .Method<&MapEditorWaves::Delete>();
    // The default times are static lookups by kind id, so they need no row. The last three fields
    // are set together by Init, which is why they carry only the debug flag.
    Class<MapEditorWave, engine::Behaviour>(reg, "MapEditorWave")
        .StaticMethod<&MapEditorWave::GetDefaultStartTime>()
        .StaticMethod<&MapEditorWave::GetDefaultTotalTime>()
        .Field<&MapEditorWave::input_wave>(kScene)
        .Field<&MapEditorWave::input_enemyId>(kScene)
        .Field<&MapEditorWave::input_enemyNumber>(kScene)
        .Field<&MapEditorWave::input_startTime>(kScene)
        .Field<&MapEditorWave::input_totalTime>(kScene)
        .Field<&MapEditorWave::input_bornPos>(kScene)
        .Field<&MapEditorWave::text_power>(kScene)
        .Field<&MapEditorWave::bt_delete>(kScene)
        .Field<&MapEditorWave::level_obj>(kDebug)
        .Field<&MapEditorWave::wave_obj>(kDebug)
        .Field<&MapEditorWave::waves_ui>(kDebug);
    // Delete looks for the very record object held in the document's list. A separate record with
    // equal values removes nothing from that list.
    Class<MapEditorEnemys, engine::Behaviour>(reg, "MapEditorEnemys")
        .StaticProperty<&MapEditorEnemys::UI>()
        .Field<&MapEditorEnemys::tb_new>(kScene)
        .Field<&MapEditorEnemys::tb_save>(kScene)
        .Field<&MapEditorEnemys::enemy_ui>(kScene)
        .Method<&MapEditorEnemys::Init>()
        .Method<&MapEditorEnemys::RefreshEnemys>()
        .Method<&MapEditorEnemys::Delete>();
    // Both debug fields come from the row's Init: the record it edits and the window that Remove
    // calls.
    Class<MapEditorEnemy, engine::Behaviour>(reg, "MapEditorEnemy")
        .Field<&MapEditorEnemy::input_id>(kScene)
        .Field<&MapEditorEnemy::input_name>(kScene)
        .Field<&MapEditorEnemy::input_power>(kScene)
        .Field<&MapEditorEnemy::bt_delete>(kScene)
        .Field<&MapEditorEnemy::s_enemy>(kDebug)
        .Field<&MapEditorEnemy::enemys_ui>(kDebug);
}
}  // namespace

// Registers the document types first, then the static MapEditor functions, and last the windows
// that edit those documents.
void RegisterEditorTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // Objects are created through make_shared, here and for the records below, because the
    // documents hold their records by shared_ptr. Code that adds a level itself should raise maxId
    // as NewLevel does, or a later new level can receive the same id.
    Class<MapEditorSavedLevel>(reg, "MapEditorSavedLevel")
        .Constructor<[] { return std::make_shared<MapEditorSavedLevel>(); }>()
        .Field<&MapEditorSavedLevel::maxId>(kRecord)
        .Field<&MapEditorSavedLevel::levels>(kRecord);
    // A constructed level has id 0 and no waves, and is in no document until it is added to the
    // levels list.
    Class<Level>(reg, "MapEditorSavedLevel.Level")
        .Constructor<[] { return std::make_shared<Level>(); }>()
        .Field<&Level::id>(kRecord)
        .Field<&Level::id_1>(kRecord)
        .Field<&Level::id_2>(kRecord)
        .Field<&Level::id_3>(kRecord)
        .Field<&Level::waves>(kRecord);
    // p is a stored value, not computed on reading. For a kind of power 5, changing eNum from 2 to
    // 4 through this field leaves p at 10 until RefreshPower makes it 20.
    Class<Wave>(reg, "MapEditorSavedLevel.Wave")
        .Constructor<[] { return std::make_shared<Wave>(); }>()
        .Field<&Wave::wave>(kRecord)
        .Field<&Wave::eId>(kRecord)
        .Field<&Wave::eNum>(kRecord)
        .Field<&Wave::timeS>(kRecord)
        .Field<&Wave::timeT>(kRecord)
        .Field<&Wave::pos>(kRecord)
        .Field<&Wave::p>(kRecord);
    Class<MapEditorSavedEnemy>(reg, "MapEditorSavedEnemy")
        .Constructor<[] { return std::make_shared<MapEditorSavedEnemy>(); }>()
        .Field<&MapEditorSavedEnemy::enemys>(kRecord);
    // The constructor leaves the name as none, while NewEnemy sets empty text. Both read as empty
    // here, but assigning through the property always stores text, so writing back an empty name
    // turns none into an empty string.
    Class<Enemy>(reg, "MapEditorSavedEnemy.Enemy")
        .Constructor<[] { return std::make_shared<Enemy>(); }>()
        .Field<&Enemy::id>(kRecord)
        // A name the file gave as null reads as empty text.
        .Property<[](const Enemy& e) { return e.name.value_or(""); },
                  [](Enemy& e, std::string n) { e.name = std::move(n); }>("name", kRecord)
        .Field<&Enemy::power>(kRecord);

    // Registered without an instance type: everything here is static. The three properties have
    // setters, so a whole document or the copied level can be replaced.
    Static(reg, "MapEditor")
        .StaticProperty<&MapEditor::save_levels, &MapEditor::SetSaveLevels>()
        .StaticProperty<&MapEditor::save_enemys, &MapEditor::SetSaveEnemys>()
        .StaticProperty<&MapEditor::copy_level, &MapEditor::SetCopyLevel>()
        .StaticMethod<&MapEditor::Load>()
        .StaticMethod<&MapEditor::SavedLevel>()
        .StaticMethod<&MapEditor::SavedEnemy>()
        .StaticMethod<&MapEditor::ExportLevel>()
        .StaticMethod<[](const std::shared_ptr<Level>& l) { return l ? MapEditor::CombinLevelId(*l) : 0; }>(
            "CombinLevelId")
        .StaticMethod<[](const std::shared_ptr<Level>& l) {
            // The native function takes a reference, so a null level is caught here and gives
            // empty text, as the id function above gives 0.
            return l ? MapEditor::CombinEnemyGroup(*l) : std::string();
        }>("CombinEnemyGroup")
        // Scripts are content: the files they name stay in the app's own folders.
        .StaticMethod<[](const std::string& path) {
            // The path check must stay ahead of the read. Its second argument is false here and
            // true in the writing function.
            Vorlin::CheckScriptPath(path, false);
            return MapEditor::ReadTextFile(path);
        }>("ReadTextFile")
        .StaticMethod<[](const std::string& path, std::string_view data) {
            // Runs before any data is written. The data is a view that does not own its text, so
            // it must stay valid for the length of the call.
            Vorlin::CheckScriptPath(path, true);
            return MapEditor::WriteTextFile(path, data);
        }>("WriteTextFile");

    // The window types refer to the Level, Wave and Enemy records registered above.
    RegisterWindowTypes(reg);
}

}  // namespace world
