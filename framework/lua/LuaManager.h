// The one script environment of the process: made at registration, replaced on every restart, ticked on
// real time, with the client's script loader installed into its module search.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/script/LuaRef.h"
#include "framework/core/SingletonBehaviour.h"
#include "framework/lua/LuaLoader.h"

namespace engine::script {
class ScriptState;
class TypeRegistry;
}  // namespace engine::script

namespace Vorlin {

/// `LuaManager::Instance()` owns the environment (`LuaEnv`). Environments are made from the type registry
/// installed last with TypeRegistry::InstallComponentFactory (the process registry), which must outlive
/// them; without one they hold the standard libraries only.
class LuaManager : public SingletonBehaviour<LuaManager> {
public:
    static constexpr const char* kTypeName = "Vorlin.LuaManager";

    /// Seconds of real time between two housekeeping ticks of the environment (default 5). A change takes
    /// effect at the next Reset.
    float CollectInterval = 5.f;
    /// Set by the entry script once the scripts are ready; script components wait for it. Cleared by Reset.
    bool Ready = false;

    LuaManager();
    ~LuaManager() override;

    /// The current environment; null only once the manager has been torn down.
    engine::script::ScriptState* LuaEnv() const { return m_env.get(); }

    /// Drops the current environment and makes a fresh one: modules required before are loaded afresh,
    /// `Ready` is cleared and no loader of the client is installed until AddLoader. The tick routine is
    /// restarted with the current CollectInterval. Called from a script of the current environment, the old
    /// environment is closed once that call has returned (next frame), never under the running script.
    void Reset();
    /// Installs `loader` in the current environment's module search (after the loaders installed before,
    /// ahead of Lua's own file searchers) and makes it the loader of SearchFile. Null is refused
    /// (std::invalid_argument).
    void AddLoader(std::shared_ptr<LuaLoader> loader);
    /// The current environment's global function "require".
    engine::script::LuaRef Require() const;
    /// Reads `path` (as it is: no extension, dots kept) under the search paths of the loader installed
    /// last. Empty when none has it. Throws std::logic_error when no loader is installed (before the first
    /// AddLoader, or after a Reset).
    LuaLoader::Bytes SearchFile(const std::string& path) const;

    /// Housekeeping ticks made since the manager started (diagnostics).
    int TickCount() const { return m_tickCount; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void Update() override;
    void OnTeardown() override;

private:
    engine::Routine CollectGarbage(float time);
    void StartTick();
    void DisposeRetired();

    std::unique_ptr<engine::script::ScriptState> m_env;
    std::shared_ptr<LuaLoader> luaLoader;
    // Environments replaced while one of their scripts was running; closed once they are idle.
    std::vector<std::unique_ptr<engine::script::ScriptState>> m_retired;
    engine::RoutineHandle m_tick;
    float m_tickInterval = 5.f;
    int m_tickCount = 0;
};

}  // namespace Vorlin
