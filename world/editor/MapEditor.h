// The level editor's documents in memory and their files in the persistent data folder: "mapeditor.bin"
// (levels and waves, JSON), "enemy.bin" (enemy kinds, JSON) and the export "excel.txt" for the designers'
// spreadsheet of wave groups.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "world/editor/MapEditorSavedEnemy.h"
#include "world/editor/MapEditorSavedLevel.h"

namespace world {

/// Static. Every file is written whole and atomically, as UTF-8 with a byte-order mark (read with or
/// without one). A file that cannot be read or parsed is named in one Error line, the document in memory is
/// kept, and the next save of that document first keeps the file as "<name>.bak".
class MapEditor {
public:
    static constexpr const char* kLevelsFile = "mapeditor.bin";
    static constexpr const char* kEnemiesFile = "enemy.bin";
    static constexpr const char* kExportFile = "excel.txt";
    /// Larger files are not editor documents and are not read.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    /// The documents (never null) and the level whose waves the paste button copies (may be null).
    static std::shared_ptr<MapEditorSavedLevel> save_levels();
    static void SetSaveLevels(std::shared_ptr<MapEditorSavedLevel> doc);
    static std::shared_ptr<MapEditorSavedEnemy> save_enemys();
    static void SetSaveEnemys(std::shared_ptr<MapEditorSavedEnemy> doc);
    static std::shared_ptr<MapEditorSavedLevel::Level> copy_level();
    static void SetCopyLevel(std::shared_ptr<MapEditorSavedLevel::Level> level);

    /// Reads both files; a missing or empty file leaves its document as it is.
    static void Load();
    /// Write the level document, the enemy document, the export. False (and an Error line) on failure.
    static bool SavedLevel();
    static bool SavedEnemy();
    static bool ExportLevel();

    /// id_2 + id_1 * 10 + id_3 * 100 - 10 (kept within the int range).
    static int CombinLevelId(const MapEditorSavedLevel::Level& level);
    /// "eId;eNum;timeS;interval;pos" per wave, joined by ";"; the interval is (timeT - timeS) / eNum with two
    /// decimals ("0.00", with a Warning line, when it has no finite value).
    static std::string CombinEnemyGroup(const MapEditorSavedLevel::Level& level);
    /// The export text: one line "<CombinLevelId>\t<CombinEnemyGroup>\n" per level.
    static std::string ExportText();

    /// The whole file (a byte-order mark dropped), or empty text when it does not exist or cannot be read
    /// (an Error line).
    static std::string ReadTextFile(const std::string& filePath);
    /// Replaces the file with a byte-order mark and `data`; the folder is made when missing.
    static bool WriteTextFile(const std::string& filePath, std::string_view data);

    /// Compact JSON, members in the documents' order.
    static std::string ToJson(const MapEditorSavedLevel& doc);
    static std::string ToJson(const MapEditorSavedEnemy& doc);
    /// False with `error` set for text that is not such a document; `out` is then unchanged.
    static bool FromJson(std::string_view text, MapEditorSavedLevel& out, std::string& error);
    static bool FromJson(std::string_view text, MapEditorSavedEnemy& out, std::string& error);

    /// "<persistent data folder>/<file>".
    static std::string PathOf(std::string_view file);
    /// Empty documents, no copied level, no file waiting for its ".bak" (a fresh editor).
    static void Reset();
};

}  // namespace world
