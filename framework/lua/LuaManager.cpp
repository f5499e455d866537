#include "framework/lua/LuaManager.h"

#include <lua5.4/lua.hpp>

#include <stdexcept>

#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/log/Log.h"
#include "framework/lua/LuaExtLibs.h"
#include "framework/package/PackageConfig.h"

namespace Vorlin {

namespace {

const engine::script::TypeRegistry& ProcessRegistry() {
    if (const auto* reg = engine::script::TypeRegistry::Current()) return *reg;
    static const engine::script::TypeRegistry empty;
    return empty;
}

// True while a call into the environment is running (a script called back into the host).
bool Running(const engine::script::ScriptState& env) {
    lua_Debug ar;
    return lua_getstack(env.L(), 0, &ar) != 0;
}

void OpenExtLibs(lua_State* L) {
    lua_pushcfunction(L, &luaopen_extlibs);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        Log::Error(lua_tostring(L, -1) ? lua_tostring(L, -1) : "luaopen_extlibs failed");
        lua_pop(L, 1);
    }
}

// In package mode every script comes from the packages: Lua's own file searchers stay in place behind the
// client's loaders but find nothing, so no loose file (or native module) from the current folder is run.
void CloseFileSearchers(lua_State* L) {
    lua_getglobal(L, "package");
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "");
        lua_setfield(L, -2, "path");
        lua_pushliteral(L, "");
        lua_setfield(L, -2, "cpath");
    }
    lua_pop(L, 1);
}

}  // namespace

LuaManager::LuaManager() = default;

LuaManager::~LuaManager() = default;

void LuaManager::OnAwake() {
    Reset();
}

void LuaManager::Reset() {
    if (m_env) {
        if (Running(*m_env)) {
            m_retired.push_back(std::move(m_env));
        } else {
            m_env.reset();
        }
    }
    DisposeRetired();

    m_env = std::make_unique<engine::script::ScriptState>(ProcessRegistry());
    OpenExtLibs(m_env->L());
    if (Package::PackageConfig::EnablePackageMode) CloseFileSearchers(m_env->L());

    Ready = false;
    luaLoader.reset();

    StopAllRoutines();
    m_tick = {};
    m_tickInterval = CollectInterval;
    StartTick();
}

void LuaManager::StartTick() {
    // Routines run only on an enabled, active behaviour; OnAwake comes before the first enable, which
    // starts the tick then.
    if (!isActiveAndEnabled() || m_tick.IsRunning()) return;
    m_tick = StartRoutine(CollectGarbage(m_tickInterval));
}

void LuaManager::OnEnable() {
    StartTick();
}

engine::Routine LuaManager::CollectGarbage(float time) {
    // Real seconds: the housekeeping goes on while the game is paused (time scale 0).
    for (;;) {
        co_await engine::WaitRealSeconds{time};
        if (m_env) {
            m_env->Tick();
            ++m_tickCount;
        }
    }
}

void LuaManager::Update() {
    if (!m_retired.empty()) DisposeRetired();
}

void LuaManager::DisposeRetired() {
    for (size_t i = m_retired.size(); i-- > 0;)
        if (!Running(*m_retired[i])) m_retired.erase(m_retired.begin() + static_cast<std::ptrdiff_t>(i));
}

void LuaManager::AddLoader(std::shared_ptr<LuaLoader> loader) {
    if (!loader) throw std::invalid_argument("LuaManager.AddLoader: loader is null");
    if (!m_env) throw std::logic_error("LuaManager.AddLoader: no script environment");
    m_env->AddLoader([loader](std::string& path) { return LuaLoader::LoadModule(*loader, path); });
    luaLoader = std::move(loader);
}

engine::script::LuaRef LuaManager::Require() const {
    return m_env ? m_env->Global("require") : engine::script::LuaRef();
}

LuaLoader::Bytes LuaManager::SearchFile(const std::string& path) const {
    if (!luaLoader) throw std::logic_error("LuaManager.SearchFile: no script loader installed");
    std::string filePath = path;
    return luaLoader->SearchFile(filePath);
}

void LuaManager::OnTeardown() {
    SingletonBehaviour::OnTeardown();
    luaLoader.reset();
    if (m_env && Running(*m_env)) {
        // Torn down from inside one of its own scripts: closing it here would pull the interpreter out
        // from under the running call.
        Log::Error("LuaManager torn down while its script environment runs; the environment is left open");
        (void)m_env.release();
    }
    m_env.reset();
    for (auto& env : m_retired)
        if (Running(*env)) (void)env.release();
    m_retired.clear();
}

}  // namespace Vorlin
