/*
 * Keeps text values in memory in step with a file created with owner-only permissions. Locked runs
 * each operation under the mutex after loading the current folder's file if needed. A change is
 * made on a copy of the values and handed to Commit, which writes the file first and takes the
 * copy over only on success, so there is no dirty flag and no separate save.
 */
#include "engine/platform/ProtectedPreferences.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"

namespace engine {

namespace {

constexpr const char* kFileName = "prefs.protected.json";

struct Vault {
    std::mutex mutex;
    std::optional<std::filesystem::path> file;  // set once the values of that file are in memory
    nlohmann::json values = nlohmann::json::object();
};

Vault& V() {
    static Vault v;
    return v;
}

// A console line to write once the lock is released, so a console listener may use the store itself.
struct Line {
    LogType type = LogType::Log;
    std::string text;
};

// Caller holds the lock.
void LoadIfNeeded(Vault& v, Line& line) {
    const auto file = ProtectedPreferences::FilePath();
    // An empty optional equals no path, so the first use and the first one after Reload both load.
    if (v.file == file) return;
    // Set before reading, so a missing or damaged file is not read again on each call.
    v.file = file;
    v.values = nlohmann::json::object();
    std::string text;
    if (!AtomicFile::Read(file, text)) return;
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        line = {LogType::Warning,
                "ProtectedPreferences: " + file.string() + " is damaged, starting with no stored values"};
        return;
    }
    // Other kinds are left out, which lets GetString read an entry as text without a check; the
    // next commit writes the file without them.
    for (auto& [key, value] : parsed.items())
        if (value.is_string()) v.values[key] = value;
}

// Writes `next` as the file's content; on success it becomes the values in memory.
bool Commit(Vault& v, nlohmann::json next, Line& line) {
    AtomicFile::WriteOptions options;
    options.uniqueTempName = true;  // a fresh temp file each time, never someone's readable leftover
    options.permissions = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    std::string error;
    const std::string text = next.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n";
    // `v.file` holds a path here because Locked calls LoadIfNeeded before the callback.
    if (!AtomicFile::Write(*v.file, text, options, nullptr, &error)) {
        line = {LogType::Error, "ProtectedPreferences: cannot save (" + error + ")"};
        return false;
    }
    v.values = std::move(next);
    return true;
}

template <typename F>
auto Locked(F&& f) {
    Line line;
    auto& v = V();
    // The inner lambda ends the lock's scope before the line is written; f must return a value,
    // since it is kept in `result`.
    auto result = [&] {
        std::lock_guard lock(v.mutex);
        LoadIfNeeded(v, line);
        return f(v, line);
    }();
    if (!line.text.empty()) Debug::Write(line.type, line.text);
    return result;
}

}  // namespace

std::filesystem::path ProtectedPreferences::FilePath() {
    return std::filesystem::path(Application::PersistentDataPath()) / kFileName;
}

bool ProtectedPreferences::SetString(const std::string& key, const std::string& value) {
    return Locked([&](Vault& v, Line& line) {
        auto it = v.values.find(key);
        // An unchanged value costs no disk write.
        if (it != v.values.end() && *it == value) return true;
        nlohmann::json next = v.values;
        next[key] = value;
        return Commit(v, std::move(next), line);
    });
}

std::string ProtectedPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Locked([&](Vault& v, Line&) {
        auto it = v.values.find(key);
        return it != v.values.end() ? it->get<std::string>() : defaultValue;
    });
}

bool ProtectedPreferences::HasKey(const std::string& key) {
    return Locked([&](Vault& v, Line&) { return v.values.contains(key); });
}

bool ProtectedPreferences::DeleteKey(const std::string& key) {
    return Locked([&](Vault& v, Line& line) {
        // Nothing to remove, so the file is left alone.
        if (!v.values.contains(key)) return true;
        nlohmann::json next = v.values;
        next.erase(key);
        return Commit(v, std::move(next), line);
    });
}

void ProtectedPreferences::Reload() {
    auto& v = V();
    std::lock_guard lock(v.mutex);
    v.file.reset();
    v.values = nlohmann::json::object();
}

}  // namespace engine
