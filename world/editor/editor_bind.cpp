// Script view of the level editor's documents and files.
#include <memory>
#include <string>

#include "engine/script/Bind.h"
#include "framework/FrameworkTypes.h"
#include "world/WorldTypes.h"
#include "world/editor/MapEditor.h"

namespace world {

namespace {
using Level = MapEditorSavedLevel::Level;
using Wave = MapEditorSavedLevel::Wave;
using Enemy = MapEditorSavedEnemy::Enemy;
constexpr uint32_t kRecord = engine::script::kScript | engine::script::kDebug;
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
}

}  // namespace world
