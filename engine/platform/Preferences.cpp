/*
 * Holds typed settings in memory as one JSON object, read from the persistent folder on demand and
 * written back only by Save. Except for Reload, the store's operations run as small callbacks
 * through Locked, which takes the mutex, brings the values up to date with the current folder and
 * hands over the store, the values and a message queue. Set and Get build on it for the typed
 * calls. Queued messages reach the console after the mutex is released, because one thread cannot
 * take that mutex twice.
 */
#include "engine/platform/Preferences.h"

#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

constexpr const char* kFileName = "prefs.json";

// `dirty` means that `values` holds changes the file lacks; both belong to `file`, which may
// differ from the folder now set until Values runs.
struct Store {
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;
    std::filesystem::path file;  // the file the values were read from
    nlohmann::json values = nlohmann::json::object();
};

Store& S() {
    static Store s;
    return s;
}

// Lines are written once the lock is released, so a console listener may use the preferences itself.
struct PendingLines {
    std::vector<std::pair<LogType, std::string>> lines;
    // The destructor does the writing, so early returns in a callback need no code of their own
    // for it.
    ~PendingLines() {
        for (auto& [type, text] : lines)
            Debug::Write(type, text);
    }
};

// Keeps only the entries of the three kinds, so a hand-edited file with other values cannot confuse getters.
nlohmann::json Parse(const std::string& text, const std::filesystem::path& file, PendingLines& log) {
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log.lines.emplace_back(LogType::Warning, "Preferences: " + file.string() +
                                                     " is damaged, starting with no stored values");
        return nlohmann::json::object();
    }
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : parsed.items()) {
        if (value.is_number_integer()) {
            // Unsigned numbers are compared as unsigned: read as signed, 18446744073709551615
            // would turn into -1 and pass. 2147483647 is kept, 2147483648 dropped.
            if (value.is_number_unsigned()
                    ? value.get<unsigned long long>() <= std::numeric_limits<int>::max()
                    : value.get<long long>() >= std::numeric_limits<int>::min() &&
                          value.get<long long>() <= std::numeric_limits<int>::max())
                out[key] = value;
        } else if (value.is_number_float() || value.is_string()) {
            out[key] = value;
        }
    }
    return out;
}

// Caller holds the lock. Re-reads when the persistent folder changed since the last load.
nlohmann::json& Values(Store& s, PendingLines& log) {
    auto file = Preferences::FilePath();
    if (s.loaded && s.file == file) return s.values;
    // A folder change lands here too: the old folder's unsaved values are dropped, not carried
    // into the new file.
    s.values = nlohmann::json::object();
    s.file = file;
    s.loaded = true;
    s.dirty = false;
    std::string text;
    if (AtomicFile::Read(file, text)) s.values = Parse(text, file, log);
    return s.values;
}

// Runs f(store, values, log) under the lock; the lines it queued are written after the lock is released.
template <typename F>
auto Locked(F&& f) {
    PendingLines log;  // declared first: destroyed (and written) after the lock below
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // The plain auto return type copies the result, so no reference into the store outlives the
    // lock.
    return f(s, Values(s, log), log);
}

template <typename T>
void Set(const std::string& key, T value) {
    Locked([&](Store& s, nlohmann::json& v, PendingLines&) {
        v[key] = std::move(value);
        // Locked has already run Values, so a load cannot clear this flag afterwards.
        s.dirty = true;
    });
}

template <typename Check, typename Getter, typename T>
T Get(const std::string& key, T defaultValue, Check check, Getter get) {
    // The result is a T by value; an absent key and a value of another kind end in the same
    // default.
    return Locked([&](Store&, nlohmann::json& v, PendingLines&) -> T {
        auto it = v.find(key);
        return it != v.end() && check(*it) ? get(*it) : defaultValue;
    });
}

}  // namespace

std::filesystem::path Preferences::FilePath() {
    return std::filesystem::path(Application::PersistentDataPath()) / kFileName;
}

void Preferences::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void Preferences::SetFloat(const std::string& key, float value) {
    // As a double, 2.0 is dumped as "2.0" and loads as a float again, not as an integer, which
    // GetFloat would refuse.
    Set(key, static_cast<double>(value));
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    // Parse lets through only integers in int range and SetInt stores an int, so get<int> loses
    // nothing.
    return Get(
        key, defaultValue, [](const nlohmann::json& j) { return j.is_number_integer(); },
        [](const nlohmann::json& j) { return j.get<int>(); });
}

float Preferences::GetFloat(const std::string& key, float defaultValue) {
    return Get(
        key, defaultValue, [](const nlohmann::json& j) { return j.is_number_float(); },
        [](const nlohmann::json& j) { return static_cast<float>(j.get<double>()); });
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(
        key, defaultValue, [](const nlohmann::json& j) { return j.is_string(); },
        [](const nlohmann::json& j) { return j.get<std::string>(); });
}

bool Preferences::HasKey(const std::string& key) {
    return Locked([&](Store&, nlohmann::json& v, PendingLines&) { return v.contains(key); });
}

void Preferences::DeleteKey(const std::string& key) {
    Locked([&](Store& s, nlohmann::json& v, PendingLines&) {
        if (v.erase(key) > 0) s.dirty = true;
    });
}

void Preferences::DeleteAll() {
    Locked([&](Store& s, nlohmann::json& v, PendingLines&) {
        if (!v.empty()) s.dirty = true;
        v = nlohmann::json::object();
    });
}

bool Preferences::Save() {
    return Locked([&](Store& s, nlohmann::json& v, PendingLines& log) {
        // After a folder change the load has cleared the flag, so this returns true without a
        // write.
        if (!s.dirty) return true;
        std::string error;
        // Invalid UTF-8 in a text value is written replaced, never left to throw out of Save.
        const std::string text = v.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
        if (!AtomicFile::Write(s.file, text, &error)) {
            log.lines.emplace_back(LogType::Error, "Preferences: cannot save (" + error + ")");
            return false;
        }
        s.dirty = false;
        return true;
    });
}

void Preferences::Reload() {
    // Bypasses Locked, which could first read a file whose values would be thrown away here.
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values = nlohmann::json::object();
}

}  // namespace engine
