// Small stored settings (int, float and text values by key) kept across runs.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// Stored preferences: one JSON object in the file "prefs.json" of the persistent data folder, read on first
/// use and written by Save() (the player saves once more at application quit). The file is replaced
/// atomically, so a crash during Save leaves the previous values intact; a missing file reads as empty, and a
/// damaged one too, with one Warning line. Each key holds one value of one kind: setting a key replaces its
/// value and its kind, and a getter of another kind answers its default. Main thread only.
class Preferences {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    /// Writes the values when anything changed since the last save or load. False (with an Error line) when
    /// the file could not be replaced; the values stay in memory and the next Save tries again.
    static bool Save();

    /// Forgets the values in memory, unsaved changes included; the next use reads the file again.
    static void Reload();

    /// The file in the current persistent data folder.
    static std::filesystem::path FilePath();
};

}  // namespace engine
