// Stored credentials (session tokens), kept apart from the ordinary preferences.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// The protected preference store: text values by key in the file "prefs.protected.json" of the persistent
/// data folder. Only the user may read or write that file (0600, set before any byte is written), and every
/// change replaces it atomically at once, so a value that was set survives a crash right after. There is no
/// hardware-backed key store on this platform: the protection is the file's permissions, nothing more.
/// Values are never logged. Read on first use; a damaged file reads as empty (one Warning line) and is
/// replaced by the next change. Changing the persistent folder makes the next use read that folder's file.
/// Safe from any thread.
class ProtectedPreferences {
public:
    /// Stores `value` and writes the file. False (with an Error line) when the file could not be replaced;
    /// the store then keeps its previous value, in memory as on disk.
    static bool SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    /// Removes the key and writes the file; true when the key is gone from the disk (or was never there).
    static bool DeleteKey(const std::string& key);

    /// Forgets the values in memory; the next use reads the file again.
    static void Reload();

    /// The file in the current persistent data folder.
    static std::filesystem::path FilePath();
};

}  // namespace engine
