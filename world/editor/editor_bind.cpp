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
constexpr uint32_t kRecord = engine::script::kScript | engine::script::kDebug;
constexpr uint32_t kScene = engine::script::kTemplate | engine::script::kDebug;

// The windows: fields are set by the editor scene; the records a row edits are set by its window.
void RegisterWindowTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    Class<MapEditorMain, engine::Behaviour>(reg, "MapEditorMain")
        .StaticProperty<&MapEditorMain::UI>("UI")
        .Field<&MapEditorMain::bt_enemy>("bt_enemy", kScene)
        .Field<&MapEditorMain::bt_new>("bt_new", kScene)
        .Field<&MapEditorMain::bt_export>("bt_export", kScene)
        .Field<&MapEditorMain::level_ui>("level_ui", kScene)
        .Method<&MapEditorMain::RefreshLevels>("RefreshLevels");
    Class<MapEditorLevel, engine::Behaviour>(reg, "MapEditorLevel")
        .Field<&MapEditorLevel::id_1>("id_1", kScene)
        .Field<&MapEditorLevel::id_2>("id_2", kScene)
        .Field<&MapEditorLevel::id_3>("id_3", kScene)
        .Field<&MapEditorLevel::power>("power", kScene)
        .Field<&MapEditorLevel::bt_edite>("bt_edite", kScene)
        .Field<&MapEditorLevel::bt_copy>("bt_copy", kScene)
        .Field<&MapEditorLevel::level_obj>("level_obj", kDebug);
    Class<MapEditorWaves, engine::Behaviour>(reg, "MapEditorWaves")
        .StaticProperty<&MapEditorWaves::UI>("UI")
        .Field<&MapEditorWaves::text_name>("text_name", kScene)
        .Field<&MapEditorWaves::text_power>("text_power", kScene)
        .Field<&MapEditorWaves::bt_new>("bt_new", kScene)
        .Field<&MapEditorWaves::bt_save>("bt_save", kScene)
        .Field<&MapEditorWaves::bt_pase>("bt_pase", kScene)
        .Field<&MapEditorWaves::wave_ui>("wave_ui", kScene)
        .Field<&MapEditorWaves::level_obj>("level_obj", kDebug)
        .Method<&MapEditorWaves::Init>("Init")
        .Method<&MapEditorWaves::RefreshWaves>("RefreshWaves")
        .Method<&MapEditorWaves::RefreshPowerTotal>("RefreshPowerTotal")
        .Method<&MapEditorWaves::Delete>("Delete");
    Class<MapEditorWave, engine::Behaviour>(reg, "MapEditorWave")
        .StaticMethod<&MapEditorWave::GetDefaultStartTime>("GetDefaultStartTime")
        .StaticMethod<&MapEditorWave::GetDefaultTotalTime>("GetDefaultTotalTime")
        .Field<&MapEditorWave::input_wave>("input_wave", kScene)
        .Field<&MapEditorWave::input_enemyId>("input_enemyId", kScene)
        .Field<&MapEditorWave::input_enemyNumber>("input_enemyNumber", kScene)
        .Field<&MapEditorWave::input_startTime>("input_startTime", kScene)
        .Field<&MapEditorWave::input_totalTime>("input_totalTime", kScene)
        .Field<&MapEditorWave::input_bornPos>("input_bornPos", kScene)
        .Field<&MapEditorWave::text_power>("text_power", kScene)
        .Field<&MapEditorWave::bt_delete>("bt_delete", kScene)
        .Field<&MapEditorWave::level_obj>("level_obj", kDebug)
        .Field<&MapEditorWave::wave_obj>("wave_obj", kDebug)
        .Field<&MapEditorWave::waves_ui>("waves_ui", kDebug);
    Class<MapEditorEnemys, engine::Behaviour>(reg, "MapEditorEnemys")
        .StaticProperty<&MapEditorEnemys::UI>("UI")
        .Field<&MapEditorEnemys::tb_new>("tb_new", kScene)
        .Field<&MapEditorEnemys::tb_save>("tb_save", kScene)
        .Field<&MapEditorEnemys::enemy_ui>("enemy_ui", kScene)
        .Method<&MapEditorEnemys::Init>("Init")
        .Method<&MapEditorEnemys::RefreshEnemys>("RefreshEnemys")
        .Method<&MapEditorEnemys::Delete>("Delete");
    Class<MapEditorEnemy, engine::Behaviour>(reg, "MapEditorEnemy")
        .Field<&MapEditorEnemy::input_id>("input_id", kScene)
        .Field<&MapEditorEnemy::input_name>("input_name", kScene)
        .Field<&MapEditorEnemy::input_power>("input_power", kScene)
        .Field<&MapEditorEnemy::bt_delete>("bt_delete", kScene)
        .Field<&MapEditorEnemy::s_enemy>("s_enemy", kDebug)
        .Field<&MapEditorEnemy::enemys_ui>("enemys_ui", kDebug);
}
}  // namespace

void RegisterEditorTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Class<MapEditorSavedLevel>(reg, "MapEditorSavedLevel")
        .Constructor<[] { return std::make_shared<MapEditorSavedLevel>(); }>()
        .Field<&MapEditorSavedLevel::maxId>("maxId", kRecord)
        .Field<&MapEditorSavedLevel::levels>("levels", kRecord);
    Class<Level>(reg, "MapEditorSavedLevel.Level")
        .Constructor<[] { return std::make_shared<Level>(); }>()
        .Field<&Level::id>("id", kRecord)
        .Field<&Level::id_1>("id_1", kRecord)
        .Field<&Level::id_2>("id_2", kRecord)
        .Field<&Level::id_3>("id_3", kRecord)
        .Field<&Level::waves>("waves", kRecord);
    Class<Wave>(reg, "MapEditorSavedLevel.Wave")
        .Constructor<[] { return std::make_shared<Wave>(); }>()
        .Field<&Wave::wave>("wave", kRecord)
        .Field<&Wave::eId>("eId", kRecord)
        .Field<&Wave::eNum>("eNum", kRecord)
        .Field<&Wave::timeS>("timeS", kRecord)
        .Field<&Wave::timeT>("timeT", kRecord)
        .Field<&Wave::pos>("pos", kRecord)
        .Field<&Wave::p>("p", kRecord);
    Class<MapEditorSavedEnemy>(reg, "MapEditorSavedEnemy")
        .Constructor<[] { return std::make_shared<MapEditorSavedEnemy>(); }>()
        .Field<&MapEditorSavedEnemy::enemys>("enemys", kRecord);
    Class<Enemy>(reg, "MapEditorSavedEnemy.Enemy")
        .Constructor<[] { return std::make_shared<Enemy>(); }>()
        .Field<&Enemy::id>("id", kRecord)
        // A name the file gave as null reads as empty text.
        .Property<[](const Enemy& e) { return e.name.value_or(""); },
                  [](Enemy& e, std::string n) { e.name = std::move(n); }>("name", kRecord)
        .Field<&Enemy::power>("power", kRecord);

    Static(reg, "MapEditor")
        .StaticProperty<&MapEditor::save_levels, &MapEditor::SetSaveLevels>("save_levels")
        .StaticProperty<&MapEditor::save_enemys, &MapEditor::SetSaveEnemys>("save_enemys")
        .StaticProperty<&MapEditor::copy_level, &MapEditor::SetCopyLevel>("copy_level")
        .StaticMethod<&MapEditor::Load>("Load")
        .StaticMethod<&MapEditor::SavedLevel>("SavedLevel")
        .StaticMethod<&MapEditor::SavedEnemy>("SavedEnemy")
        .StaticMethod<&MapEditor::ExportLevel>("ExportLevel")
        .StaticMethod<[](const std::shared_ptr<Level>& l) { return l ? MapEditor::CombinLevelId(*l) : 0; }>(
            "CombinLevelId")
        .StaticMethod<[](const std::shared_ptr<Level>& l) {
            return l ? MapEditor::CombinEnemyGroup(*l) : std::string();
        }>("CombinEnemyGroup")
        // Scripts are content: the files they name stay in the app's own folders.
        .StaticMethod<[](const std::string& path) {
            Vorlin::CheckScriptPath(path, false);
            return MapEditor::ReadTextFile(path);
        }>("ReadTextFile")
        .StaticMethod<[](const std::string& path, std::string_view data) {
            Vorlin::CheckScriptPath(path, true);
            return MapEditor::WriteTextFile(path, data);
        }>("WriteTextFile");

    RegisterWindowTypes(reg);
}

}  // namespace world
