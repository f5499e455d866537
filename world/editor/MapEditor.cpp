/*
 * Keeps the editor's level and enemy documents in one static state and moves them between memory
 * and JSON files. Loading parses into a fresh document and swaps it in only on full success; a
 * failure raises a flag that makes the next save copy the old file aside before writing. That
 * protection depends on Load having run, since the flag is raised nowhere else. Saving and
 * exporting share one writer, and the export is derived from the levels in memory, not from the
 * file on disk.
 */
#include "world/editor/MapEditor.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "framework/core/Format.h"
#include "framework/io/VFS.h"
#include "world/editor/EditorInput.h"

namespace world {

namespace {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Level = MapEditorSavedLevel::Level;
using Wave = MapEditorSavedLevel::Wave;
using Enemy = MapEditorSavedEnemy::Enemy;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

struct State {
    std::shared_ptr<MapEditorSavedLevel> levels = std::make_shared<MapEditorSavedLevel>();
    std::shared_ptr<MapEditorSavedEnemy> enemies = std::make_shared<MapEditorSavedEnemy>();
    std::shared_ptr<Level> copy;
    // Files that could not be read or parsed: their next save keeps them as "<name>.bak" first.
    bool levelsFileKept = false;
    bool enemiesFileKept = false;
};
State& S() {
    static State s;
    return s;
}

// A float goes out in its shortest text (4.6, not 4.599999904632568), which reads back as the same float.
Json FloatJson(float v) {
    // 32 characters hold the shortest form of any float. The text is read back as a double because
    // the JSON library stores floating-point values so: 4.6f becomes "4.6" and then the double
    // nearest 4.6, which prints short.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return Json(d);
}

// ---- reading: a value of the wrong kind makes the whole file unreadable ----
struct Reader {
    std::string error;

    bool Fail(const std::string& where, const char* what) {
        if (error.empty()) error = where + ": " + what;
        return false;
    }
    bool Int(const Json& obj, const char* key, const std::string& at, int& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;  // a missing member keeps its default
        const std::string where = at + key;
        double v;
        if (it->is_number_integer() || it->is_number_unsigned()) {
            // The unsigned case is compared as uint64_t because a value above the int64_t range
            // could turn negative if read as signed and slip past the limits. 2147483648 is
            // refused here, 2147483647 passes.
            if (it->is_number_unsigned() ? it->get<uint64_t>() > uint64_t{INT_MAX}
                                         : (it->get<int64_t>() < INT_MIN || it->get<int64_t>() > INT_MAX))
                return Fail(where, "integer out of range");
            out = static_cast<int>(it->get<int64_t>());
            return true;
        }
        if (!it->is_number_float()) return Fail(where, "integer expected");
        v = it->get<double>();
        // A whole number written with a fraction is taken, so 3.0 gives 3, while 3.5 and 3e9 are
        // refused. The range test comes before the cast because converting an out-of-range double
        // to int is undefined.
        if (v != std::floor(v) || v < INT_MIN || v > INT_MAX) return Fail(where, "integer expected");
        out = static_cast<int>(v);
        return true;
    }
    bool Float(const Json& obj, const char* key, const std::string& at, float& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return true;
        if (!it->is_number()) return Fail(at + key, "number expected");
        const float v = static_cast<float>(it->get<double>());
        // Tested after narrowing, since a number that is finite as a double, such as 1e300, may
        // have no finite float.
        if (!std::isfinite(v)) return Fail(at + key, "number out of range");
        out = v;
        return true;
    }
    // An array, or null for an empty list.
    const Json* List(const Json& obj, const char* key, const std::string& at) {
        // Static, because the caller gets a pointer to it that must outlive this call. A null
        // result thus means a value of the wrong kind, not an absent list.
        static const Json kEmpty = Json::array();
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return &kEmpty;
        if (!it->is_array()) {
            Fail(at + key, "list expected");
            return nullptr;
        }
        return &*it;
    }
    bool Object(const Json& v, const std::string& where) {
        return v.is_object() || Fail(where, "object expected");
    }
};

bool ParseJson(std::string_view text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!out.is_object()) {
        error = "object expected";
        return false;
    }
    return true;
}

enum class ReadResult { Missing, Read, Failed };

// The text is cleared first and filled only by a successful read, so every failure leaves it
// empty. Missing is told apart from Failed because the callers log only a failure, and loading
// keeps a .bak only for one.
ReadResult TryRead(const std::string& path, std::string& text, std::string& error) {
    text.clear();
    std::error_code ec;
    if (!fs::exists(path, ec)) return ec ? (error = ec.message(), ReadResult::Failed) : ReadResult::Missing;
    const auto size = fs::file_size(path, ec);
    if (ec) return error = ec.message(), ReadResult::Failed;
    if (size > MapEditor::kMaxFileBytes)
        return error = "larger than an editor file can be", ReadResult::Failed;
    try {
        text = Vorlin::VFS::ReadAllText(path);
    } catch (const std::exception& e) {
        error = e.what();
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

// Reads one document's file into `doc`; a failure is logged and remembered for the next save.
template <class Doc>
void LoadDocument(const char* file, std::shared_ptr<Doc>& doc, bool& kept) {
    const std::string path = MapEditor::PathOf(file);
    std::string text, error;
    const ReadResult r = TryRead(path, text, error);
    if (r == ReadResult::Missing) return;
    if (r == ReadResult::Read) {
        if (text.empty()) return;
        // Parsed into a separate object, so a bad file never touches the one in use. On success
        // the pointer is replaced, and whoever still holds the earlier document goes on with the
        // old object.
        auto parsed = std::make_shared<Doc>();
        if (MapEditor::FromJson(text, *parsed, error)) {
            doc = std::move(parsed);
            kept = false;
            return;
        }
    }
    engine::Debug::LogError("MapEditor: " + path + " cannot be read (" + error +
                            "); the document in memory is kept and the file will be saved as " + path +
                            ".bak");
    kept = true;
}

// The backup comes before the write and must succeed; otherwise the write would replace the sole
// copy of the unreadable content. A failed copy returns false with the flag still set, so the
// following save tries again.
template <class Doc>
bool SaveDocument(const char* file, const Doc& doc, bool& kept) {
    const std::string path = MapEditor::PathOf(file);
    if (kept) {
        std::error_code ec;
        // A file that has vanished since the load needs no copy and leaves ec clear; a failed
        // existence check sets ec and stops the save just as a failed copy does.
        if (fs::exists(path, ec))
            fs::copy_file(path, path + ".bak", fs::copy_options::overwrite_existing, ec);
        if (ec) {
            engine::Debug::LogError("MapEditor: " + path + " was not saved: keeping the unreadable file as " +
                                    path + ".bak failed (" + ec.message() + ")");
            return false;
        }
        // Cleared once the copy is made, so later saves do not overwrite the .bak with the
        // editor's own output.
        kept = false;
    }
    return MapEditor::WriteTextFile(path, MapEditor::ToJson(doc));
}
}  // namespace

// ---- documents ----

std::shared_ptr<MapEditorSavedLevel> MapEditor::save_levels() {
    return S().levels;
}
void MapEditor::SetSaveLevels(std::shared_ptr<MapEditorSavedLevel> doc) {
    S().levels = doc ? std::move(doc) : std::make_shared<MapEditorSavedLevel>();
}
std::shared_ptr<MapEditorSavedEnemy> MapEditor::save_enemys() {
    return S().enemies;
}
void MapEditor::SetSaveEnemys(std::shared_ptr<MapEditorSavedEnemy> doc) {
    S().enemies = doc ? std::move(doc) : std::make_shared<MapEditorSavedEnemy>();
}
std::shared_ptr<Level> MapEditor::copy_level() {
    return S().copy;
}
void MapEditor::SetCopyLevel(std::shared_ptr<Level> level) {
    S().copy = std::move(level);
}

void MapEditor::Reset() {
    S() = State{};
}

std::string MapEditor::PathOf(std::string_view file) {
    return engine::Application::PersistentDataPath() + "/" + std::string(file);
}

// ---- files ----

void MapEditor::Load() {
    LoadDocument(kLevelsFile, S().levels, S().levelsFileKept);
    LoadDocument(kEnemiesFile, S().enemies, S().enemiesFileKept);
}

bool MapEditor::SavedLevel() {
    return SaveDocument(kLevelsFile, *S().levels, S().levelsFileKept);
}

bool MapEditor::SavedEnemy() {
    return SaveDocument(kEnemiesFile, *S().enemies, S().enemiesFileKept);
}

bool MapEditor::ExportLevel() {
    return WriteTextFile(PathOf(kExportFile), ExportText());
}

// A missing file stays silent and yields empty text, just like an empty one, so the caller cannot
// tell these cases apart from the result.
std::string MapEditor::ReadTextFile(const std::string& filePath) {
    std::string text, error;
    if (TryRead(filePath, text, error) == ReadResult::Failed)
        engine::Debug::LogError("MapEditor: cannot read " + filePath + " (" + error + ")");
    return text;
}

bool MapEditor::WriteTextFile(const std::string& filePath, std::string_view data) {
    std::string bytes;
    bytes.reserve(kBom.size() + data.size());
    bytes.append(kBom).append(data);
    try {
        const std::string folder = Vorlin::VFS::GetDirectoryName(filePath);
        if (!folder.empty() && !Vorlin::VFS::ExistsDirectory(folder)) Vorlin::VFS::CreateDirectory(folder);
        Vorlin::VFS::WriteAllBytes(filePath, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    } catch (const std::exception& e) {
        engine::Debug::LogError("MapEditor: cannot write " + filePath + " (" + e.what() + ")");
        return false;
    }
    return true;
}

// ---- export ----

int MapEditor::CombinLevelId(const Level& level) {
    // Summed in 64 bits, as the products can pass the int range. With id_1 = 2, id_2 = 5 and id_3
    // = 1 this is 5 + 20 + 100 - 10 = 115.
    const int64_t id = int64_t{level.id_2} + int64_t{level.id_1} * 10 + int64_t{level.id_3} * 100 - 10;
    return static_cast<int>(std::clamp<int64_t>(id, INT_MIN, INT_MAX));
}

std::string MapEditor::CombinEnemyGroup(const Level& level) {
    std::string out;
    for (const auto& w : level.waves) {
        if (!w) continue;
        // The division is done in float, so an eNum of zero gives infinity or NaN, which the check
        // below exports as "0.00". For timeS 2, timeT 10 and eNum 4 the interval is 2; with eId 3
        // and pos 1 the wave reads "3;4;2;2.00;1".
        const float interval = (w->timeT - w->timeS) / static_cast<float>(w->eNum);
        std::string intervalText = "0.00";
        if (std::isfinite(interval))
            intervalText = Vorlin::FormatArg(interval).ToString("F2");
        else
            engine::Debug::LogWarning("MapEditor: wave " + std::to_string(w->wave) + " of level " +
                                      std::to_string(level.id) + " has " + std::to_string(w->eNum) +
                                      " enemies; its spawn interval is exported as 0.00");
        out += std::to_string(w->eId) + ";" + std::to_string(w->eNum) + ";" +
               Vorlin::FormatArg(w->timeS).ToString() + ";" + intervalText + ";" + std::to_string(w->pos) +
               ";";
    }
    // Each wave ends with a separator, so the last one is dropped; a level without waves has none
    // and stays empty.
    if (!out.empty()) out.pop_back();
    return out;
}

std::string MapEditor::ExportText() {
    std::string text;
    for (const auto& level : S().levels->levels)
        if (level) text += std::to_string(CombinLevelId(*level)) + "\t" + CombinEnemyGroup(*level) + "\n";
    return text;
}

// ---- JSON ----

std::string MapEditor::ToJson(const MapEditorSavedLevel& doc) {
    // Null entries are skipped, so the saved list can be shorter than the one in memory. The keys
    // written here must match those FromJson looks up: a key renamed on one side would be read as
    // missing and silently leave the member at its default.
    Json levels = Json::array();
    for (const auto& l : doc.levels) {
        if (!l) continue;
        Json waves = Json::array();
        for (const auto& w : l->waves) {
            if (!w) continue;
            Json j = Json::object();
            j["wave"] = w->wave;
            j["eId"] = w->eId;
            j["eNum"] = w->eNum;
            j["timeS"] = FloatJson(w->timeS);
            j["timeT"] = FloatJson(w->timeT);
            j["pos"] = w->pos;
            j["p"] = FloatJson(w->p);
            waves.push_back(std::move(j));
        }
        Json j = Json::object();
        j["id"] = l->id;
        j["id_1"] = l->id_1;
        j["id_2"] = l->id_2;
        j["id_3"] = l->id_3;
        j["waves"] = std::move(waves);
        levels.push_back(std::move(j));
    }
    Json root = Json::object();
    root["maxId"] = doc.maxId;
    root["levels"] = std::move(levels);
    return root.dump();
}

std::string MapEditor::ToJson(const MapEditorSavedEnemy& doc) {
    Json enemies = Json::array();
    for (const auto& e : doc.enemys) {
        if (!e) continue;
        Json j = Json::object();
        j["id"] = e->id;
        j["name"] = e->name ? Json(*e->name) : Json(nullptr);
        j["power"] = FloatJson(e->power);
        enemies.push_back(std::move(j));
    }
    Json root = Json::object();
    root["enemys"] = std::move(enemies);
    return root.dump();
}

// Fills a local document and moves it to out at the very end, so a failure halfway leaves out
// unchanged. Each && chain stops at the first bad value, and the path built along the way tells
// where it was.
bool MapEditor::FromJson(std::string_view text, MapEditorSavedLevel& out, std::string& error) {
    Json root;
    if (!ParseJson(text, root, error)) return false;
    Reader r;
    MapEditorSavedLevel doc;
    bool ok = r.Int(root, "maxId", "", doc.maxId);
    const Json* levels = ok ? r.List(root, "levels", "") : nullptr;
    for (size_t i = 0; levels && ok && i < levels->size(); ++i) {
        const Json& lj = (*levels)[i];
        const std::string at = "levels[" + std::to_string(i) + "].";
        // The path ends in a dot for its members; the dot is cut off when the element itself is
        // reported, as in "levels[0]: object expected".
        if (!(ok = r.Object(lj, at.substr(0, at.size() - 1)))) break;
        auto level = std::make_shared<Level>();
        ok = r.Int(lj, "id", at, level->id) && r.Int(lj, "id_1", at, level->id_1) &&
             r.Int(lj, "id_2", at, level->id_2) && r.Int(lj, "id_3", at, level->id_3);
        const Json* waves = ok ? r.List(lj, "waves", at) : nullptr;
        for (size_t k = 0; waves && ok && k < waves->size(); ++k) {
            const Json& wj = (*waves)[k];
            const std::string wat = at + "waves[" + std::to_string(k) + "].";
            if (!(ok = r.Object(wj, wat.substr(0, wat.size() - 1)))) break;
            auto wave = std::make_shared<Wave>();
            ok = r.Int(wj, "wave", wat, wave->wave) && r.Int(wj, "eId", wat, wave->eId) &&
                 r.Int(wj, "eNum", wat, wave->eNum) && r.Float(wj, "timeS", wat, wave->timeS) &&
                 r.Float(wj, "timeT", wat, wave->timeT) && r.Int(wj, "pos", wat, wave->pos) &&
                 r.Float(wj, "p", wat, wave->p);
            level->waves.push_back(std::move(wave));
        }
        // A waves member of the wrong kind gives a null list while ok is still true, so the null
        // must become a failure here. Without this the loop would be skipped and the level kept
        // with no waves.
        ok = ok && waves;
        doc.levels.push_back(std::move(level));
    }
    if (!ok || !levels) {
        error = r.error;
        return false;
    }
    out = std::move(doc);
    return true;
}

bool MapEditor::FromJson(std::string_view text, MapEditorSavedEnemy& out, std::string& error) {
    Json root;
    if (!ParseJson(text, root, error)) return false;
    Reader r;
    MapEditorSavedEnemy doc;
    const Json* enemies = r.List(root, "enemys", "");
    bool ok = enemies != nullptr;
    for (size_t i = 0; enemies && ok && i < enemies->size(); ++i) {
        const Json& ej = (*enemies)[i];
        const std::string at = "enemys[" + std::to_string(i) + "].";
        if (!(ok = r.Object(ej, at.substr(0, at.size() - 1)))) break;
        auto enemy = std::make_shared<Enemy>();
        ok = r.Int(ej, "id", at, enemy->id) && r.Float(ej, "power", at, enemy->power);
        // ok is part of the condition, so after a bad id or power the name is not looked at and
        // the function fails with the error already recorded.
        if (auto it = ej.find("name"); ok && it != ej.end()) {
            if (it->is_string())
                enemy->name = it->get<std::string>();
            else if (!it->is_null())
                ok = r.Fail(at + "name", "text expected");
        } else if (ok) {
            enemy->name.reset();  // an absent name reads as none, as a null one does
        }
        doc.enemys.push_back(std::move(enemy));
    }
    if (!ok) {
        error = r.error;
        return false;
    }
    out = std::move(doc);
    return true;
}

}  // namespace world
