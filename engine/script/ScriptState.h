// One Lua 5.4 environment with the registry's types bound into it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/script/LuaRef.h"

struct lua_State;

namespace engine::script {

class TypeRegistry;
class TypeInfo;

/// A script error seen by C++: the message as Lua raised it ("chunk:3: boom") and the traceback.
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string message, std::string traceback = {})
        : std::runtime_error(message), m_message(std::move(message)), m_traceback(std::move(traceback)) {}
    const std::string& message() const { return m_message; }
    const std::string& traceback() const { return m_traceback; }
    /// Message and traceback, as logged.
    std::string Full() const { return m_traceback.empty() ? m_message : m_message + "\n" + m_traceback; }

private:
    std::string m_message;
    std::string m_traceback;
};

/// Shared between a state and everything that references into it, so references that outlive the state
/// do nothing instead of touching freed memory.
struct StateLife {
    lua_State* L = nullptr;
    bool alive = false;
    int liveRefs = 0;         ///< registry references held by the host now
    int stackViolations = 0;  ///< binding exits that left the stack unbalanced (debug builds check)
};

class ScriptState {
public:
    /// Opens the standard libraries and binds every type of `registry`, which must outlive the state.
    explicit ScriptState(const TypeRegistry& registry);
    /// Closes the interpreter; references into it read as nil afterwards.
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    lua_State* L() const { return m_life->L; }
    const TypeRegistry& registry() const { return m_registry; }
    const std::shared_ptr<StateLife>& life() const { return m_life; }
    /// The state a lua_State (or one of its coroutines) belongs to: the pointer kept in Lua's per-thread
    /// extra space (LUA_EXTRASPACE, one pointer), which lies just before the thread. Inline: every bound
    /// call asks.
    static ScriptState* From(lua_State* L) {
        return *reinterpret_cast<ScriptState**>(reinterpret_cast<char*>(L) - sizeof(void*));
    }

    /// Compiles `code` under `chunkName` and runs it. Script errors throw ScriptError. Returns the chunk's
    /// first result.
    LuaRef DoString(std::string_view code, std::string_view chunkName = "chunk");
    /// Compiles without running; a syntax error throws ScriptError.
    LuaRef Load(std::string_view code, std::string_view chunkName = "chunk");
    /// A global by dotted name ("Vorlin.GameApp"); nil when any part is absent.
    LuaRef Global(std::string_view dottedName) const;
    void SetGlobal(std::string_view name, const CallArg& value);
    LuaRef NewTable();

    /// A module loader: gets the module name in `path`, answers the chunk's bytes (and may replace `path`
    /// with the file found, the chunk's name) or nothing to pass the request on.
    using Loader = std::function<std::optional<std::string>(std::string& path)>;
    /// Loaders are asked in order of installation, before the standard file searchers.
    void AddLoader(Loader loader);

    /// Periodic housekeeping: an incremental collection step.
    void Tick();
    /// Collects fully (tests use it to check that nothing holds script values).
    void FullCollect();

    int LiveRefs() const { return m_life->liveRefs; }
    int StackViolations() const { return m_life->stackViolations; }

    /// A C++ type as this state binds it: its registered type and that type's metatable (MetatableOf).
    struct BoundType {
        const TypeInfo* info = nullptr;
        const void* metatable = nullptr;
    };
    /// The bound form of a C++ type, by the binder's per-type id (cached: bound calls ask on every call);
    /// throws std::logic_error when the type was never declared.
    const BoundType& Bound(int cppId, const std::type_info& t) {
        if (size_t(cppId) < m_byCppId.size() && m_byCppId[size_t(cppId)].info)
            return m_byCppId[size_t(cppId)];
        return BindCppType(cppId, t);
    }
    const TypeInfo* TypeFor(int cppId, const std::type_info& t) { return Bound(cppId, t).info; }

    /// The metatable of each bound type by tag, as lua_topointer shows it (null for a type without one):
    /// the binder's one-comparison check of a userdata's exact type.
    const void* MetatableOf(int64_t tag) const {
        return tag >= 0 && tag < int64_t(m_metatables.size()) ? m_metatables[size_t(tag)] : nullptr;
    }
    void NoteMetatable(int64_t tag, const void* metatable);

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    const BoundType& BindCppType(int cppId, const std::type_info& t);

    const TypeRegistry& m_registry;
    std::vector<const void*> m_metatables;
    std::vector<BoundType> m_byCppId;
    std::shared_ptr<StateLife> m_life;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine::script
