/*
 * Keeps int, float and text values by key in one JSON object in memory, backed by a file in the
 * persistent folder. Getters and setters take the one mutex and go through Values, which loads the
 * file on first use or when the folder has changed. Changes only mark the store dirty; Save is
 * what writes them, through AtomicFile, and unsaved ones are lost on Reload or a folder change.
 */
#include "engine/platform/PlayerPrefs.h"

#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

constexpr const char* kFileName = "prefs.json";

// The mutex guards the other fields; `loaded` and `file` together tell whether `values` belongs to
// the current folder.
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

// Keeps only the entries of the three kinds, so a hand-edited file with other values cannot confuse getters.
nlohmann::json Parse(const std::string& text, const std::filesystem::path& file) {
    // With exceptions off, bad text comes back as a discarded value instead of throwing.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogWarning("PlayerPrefs: " + file.string() + " is damaged, starting with no stored values");
        return nlohmann::json::object();
    }
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : parsed.items()) {
        if (value.is_number_integer()) {
            auto v = value.get<long long>();
            // GetInt reads an int, so 3000000000, above the limit of 2147483647, is dropped here.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                out[key] = value;
        } else if (value.is_number_float() || value.is_string()) {
            out[key] = value;
        }
    }
    return out;
}

// Caller holds the lock. Re-reads when the persistent folder changed since the last load.
nlohmann::json& Values(Store& s) {
    auto file = PlayerPrefs::FilePath();
    if (s.loaded && s.file == file) return s.values;
    s.values = nlohmann::json::object();
    s.file = file;
    // Set before the read, so a missing file counts as loaded and is not looked for on every call.
    s.loaded = true;
    s.dirty = false;
    std::string text;
    if (AtomicFile::Read(file, text)) s.values = Parse(text, file);
    return s.values;
}

template <typename T>
void Set(const std::string& key, T value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    Values(s)[key] = std::move(value);
    // Must follow Values, which clears the flag when it loads.
    s.dirty = true;
}

}  // namespace

std::filesystem::path PlayerPrefs::FilePath() {
    return std::filesystem::path(Application::PersistentDataPath()) / kFileName;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
    Set(key, value);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    // A double holds a finite float exactly, so the cast back in GetFloat restores the same
    // number.
    Set(key, static_cast<double>(value));
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto& v = Values(s);
    auto it = v.find(key);
    // Without the kind check a stored 2.5 would come back as 2 and a text value would throw.
    return it != v.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto& v = Values(s);
    auto it = v.find(key);
    return it != v.end() && it->is_number_float() ? static_cast<float>(it->get<double>()) : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto& v = Values(s);
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    return Values(s).contains(key);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // erase returns the number removed, so deleting an absent key causes no write.
    if (Values(s).erase(key) > 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    auto& v = Values(s);
    if (!v.empty()) s.dirty = true;
    v = nlohmann::json::object();
}

bool PlayerPrefs::Save() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    // Runs before the dirty test: after a folder change it loads the new file and clears the flag,
    // so nothing is written there.
    auto& v = Values(s);
    if (!s.dirty) return true;
    std::string error;
    // Invalid UTF-8 in a text value is written replaced, never left to throw out of Save.
    if (!AtomicFile::Write(s.file, v.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n",
                           &error)) {
        Debug::LogError("PlayerPrefs: cannot save (" + error + ")");
        return false;
    }
    // Cleared only after success, so the next Save tries a failed write again.
    s.dirty = false;
    return true;
}

void PlayerPrefs::Reload() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.loaded = false;
    s.dirty = false;
    s.values = nlohmann::json::object();
}

}  // namespace engine
