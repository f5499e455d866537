// The framework's front to the asset catalogue: object templates, template lists and scenes by key, with
// completion callbacks, and a table of pending operations that a restart or quit releases at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace engine {
class AssetOperation;
class ObjectTemplate;
}  // namespace engine

namespace Vorlin {

/// Static; main thread only. Each operation has a routine form (runs on any routine host) and a form that
/// starts the routine on `Vorlin::RoutineRunner` and returns at once. Tracked operations sit in the pending
/// table under a 16-bit id from their start until they are handed over (removed, then the callback) or
/// released by Reset(); a failed template load or scene unload stays there until the next Reset(). An
/// operation whose entry is gone when it completes calls nothing back. Callbacks may be empty.
///
/// Ownership: a template handed over belongs to the caller, who gives it back with ReleaseTemplate; a scene
/// is given back with UnloadSceneAsync.
class AssetLoader {
public:
    using Template = std::shared_ptr<engine::ObjectTemplate>;
    using Handle = std::shared_ptr<engine::AssetOperation>;
    using TemplateCallback = std::function<void(const Template&)>;
    using TemplatesCallback = std::function<void(const std::vector<Template>&)>;
    /// Receives the loaded or unloaded scene; null after a failed scene load.
    using SceneCallback = std::function<void(engine::Scene*)>;

    /// Tracked; calls back on success only. A failure writes the Error line "Load <key> failed: <error>".
    static void LoadTemplateAsync(std::string key, TemplateCallback callback);
    static engine::Routine LoadTemplate(std::string key, TemplateCallback callback);
    /// Untracked (never in the pending table); calls back on success only. A failed load is logged as
    /// above and its handle released.
    static void LoadTemplateAsyncHW(std::string key, TemplateCallback callback);
    static engine::Routine LoadTemplateHW(std::string key, TemplateCallback callback);
    /// Tracked; every object template under the key (an address or a label), on success only.
    static void LoadTemplatesAsync(std::string key, TemplatesCallback callback);
    static engine::Routine LoadTemplates(std::string key, TemplatesCallback callback);
    /// Tracked; loads at priority 100, activated when loaded, and calls back once it completes, whatever
    /// the outcome (null on failure; no log line).
    static void LoadSceneAsync(std::string key, engine::LoadSceneMode mode, SceneCallback callback);
    static engine::Routine LoadScene(std::string key, engine::LoadSceneMode mode, SceneCallback callback);
    /// Starts unloading the scene and tracks the unload; on success calls back, then releases the unload
    /// handle. A failure writes the Error line "UnloadScene  failed: <error>".
    static void UnloadSceneAsync(engine::Scene* sceneInstance, SceneCallback callback);
    /// The routine of an unload already started (the catalogue's handle, not the scene).
    static engine::Routine UnloadScene(Handle handle, SceneCallback callback);

    /// A blocking, untracked load; null when it failed (no log line).
    static Template LoadTemplateSync(const std::string& key);
    /// Gives back a template obtained from a load.
    static void ReleaseTemplate(const Template& objectTemplate);

    /// Fetches the remote content behind the key(s) (a list as the union of its keys); when done, whatever
    /// the outcome, writes the Warn line "DownloadDependenciesAsync for <keys joined by ", "> finish".
    static void DownloadDependenciesAsync(const std::string& key);
    static void DownloadDependenciesAsync(const std::vector<std::string>& keys);

    /// Releases every pending handle, in the order they were added, and empties the table. The id counter
    /// goes on.
    static void Reset();

    /// The pending table in the order entries were added (id, handle).
    static std::vector<std::pair<int16_t, Handle>> PendingHandles();
    static size_t PendingCount();
    /// The last id handed out (0 before the first).
    static int16_t LastId();

    /// Tests only: empty the table without releasing and restart the counter.
    static void ResetForTests();
    /// Tests only: move the counter (to reach the wrap quickly), keeping the table.
    static void SetLastIdForTests(int16_t lastId);

private:
    /// The next free id: counts on from the last one, wrapping after 32767 to -32768, and skips ids whose
    /// entry is still pending. False when all 65,536 ids are pending.
    static bool IncrementID(int16_t& id);
    /// Puts the handle in the pending table; when no id is free, logs the failed load, releases the handle
    /// and returns false.
    static bool Track(const Handle& handle, int16_t& id);
    /// Removes the entry when it is still this handle's; false when Reset came in between.
    static bool HandOver(int16_t id, const Handle& handle);
    /// LoadTemplate (tracked) and LoadTemplateHW (untracked, a failed handle released at once).
    static engine::Routine LoadOneTemplate(std::string key, TemplateCallback callback, bool tracked);
};

}  // namespace Vorlin
