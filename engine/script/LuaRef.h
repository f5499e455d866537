// A host-side reference to a script value (a table, a function, any value). Copies share one registry
// reference, released when the last copy goes; a reference outliving its environment reads as nil.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct lua_State;

namespace engine {
class Object;
}

namespace engine::script {

struct StateLife;
class LuaRef;

/// One argument of LuaRef::Call: nil, a boolean, an integer, a float, a string, a script value or an
/// engine object (pushed as its registered type).
class CallArg {
public:
    enum class Kind { Nil, Bool, Int, Float, String, Ref, Object };
    CallArg() = default;
    CallArg(std::nullptr_t) {}
    CallArg(bool b) : m_kind(Kind::Bool), m_i(b) {}
    CallArg(int i) : m_kind(Kind::Int), m_i(i) {}
    CallArg(int64_t i) : m_kind(Kind::Int), m_i(i) {}
    CallArg(double d) : m_kind(Kind::Float), m_d(d) {}
    CallArg(float d) : m_kind(Kind::Float), m_d(d) {}
    CallArg(std::string_view s) : m_kind(Kind::String), m_s(s) {}
    CallArg(const char* s) : m_kind(Kind::String), m_s(s) {}
    CallArg(const std::string& s) : m_kind(Kind::String), m_s(s) {}
    CallArg(const LuaRef& r) : m_kind(Kind::Ref), m_ref(&r) {}
    CallArg(engine::Object* o) : m_kind(o ? Kind::Object : Kind::Nil), m_obj(o) {}
    void Push(lua_State* L) const;

private:
    Kind m_kind = Kind::Nil;
    int64_t m_i = 0;
    double m_d = 0;
    std::string_view m_s;
    const LuaRef* m_ref = nullptr;
    engine::Object* m_obj = nullptr;
};

class LuaRef {
public:
    LuaRef() = default;
    /// References the value at `idx` of L's stack (nil makes an empty reference, holding nothing).
    static LuaRef FromStack(lua_State* L, int idx);

    bool IsNil() const;
    bool IsFunction() const;
    bool IsTable() const;
    /// The Lua type (LUA_TNIL when empty or when the environment has been closed).
    int Type() const;
    /// The environment's main thread, or null once it has been closed.
    lua_State* state() const;
    /// Pushes the value (nil when empty or closed).
    void Push(lua_State* L) const;
    /// The value's identity (the same table or function answers the same pointer); null for non-objects.
    const void* Identity() const;

    /// t[key], with metamethods; a script error raised by them becomes a ScriptError.
    LuaRef Get(std::string_view key) const;
    LuaRef Get(int64_t index) const;
    void Set(std::string_view key, const CallArg& value) const;

    std::string ToString() const;  ///< strings, numbers, "true"/"false", "nil"; "" for other values
    double ToNumber() const;
    int64_t ToInteger() const;
    bool ToBool() const;  ///< Lua truth

    /// Starts a protected call of the value on the environment's main thread, which it answers: pushes the
    /// traceback handler, then the value (the handler is at -2, for lua_pcall). Throws ScriptError once
    /// the environment is closed.
    lua_State* PushCall() const;
    /// Calls the function through the traceback handler. A script error throws ScriptError (message and
    /// traceback). `nresults` -1 keeps every result.
    std::vector<LuaRef> Call(std::initializer_list<CallArg> args = {}, int nresults = -1) const;

    bool operator==(const LuaRef& o) const;

private:
    struct Holder;
    std::shared_ptr<Holder> m_h;
};

}  // namespace engine::script
