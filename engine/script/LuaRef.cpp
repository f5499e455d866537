// Host-side references to script values, and the arguments of LuaRef::Call.
#include "engine/script/LuaRef.h"

#include "engine/script/ScriptInternal.h"
#include "engine/script/bind/Core.h"

namespace engine::script {

// Owns one registry slot, shared by all copies of a LuaRef, and the last copy to go releases it.
// It holds the StateLife and not just the lua_State, so that it can still tell after closing that
// the state is gone and must not be touched.
struct LuaRef::Holder {
    std::shared_ptr<StateLife> life;
    int ref = LUA_NOREF;
    ~Holder() {
        if (life && life->alive && ref != LUA_NOREF) {
            luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
            --life->liveRefs;
        }
    }
};

// Nil or a missing argument gives an empty reference that takes no registry slot. The value stays
// on L's stack, since only a copy is stored.
LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    LuaRef r;
    if (lua_isnoneornil(L, idx)) return r;
    ScriptState* s = ScriptState::From(L);
    lua_State* main = s->L();
    auto h = std::make_shared<Holder>();
    h->life = s->life();
    lua_pushvalue(L, idx);
    // luaL_ref pops the value from the stack it is given, so a copy pushed on a coroutine is first
    // moved to the main thread. Both stacks end as they began.
    if (L != main) lua_xmove(L, main, 1);
    h->ref = luaL_ref(main, LUA_REGISTRYINDEX);
    ++h->life->liveRefs;
    r.m_h = std::move(h);
    return r;
}

// Null for an empty reference and also for one whose state has closed. The other methods test this
// before they use the registry slot.
lua_State* LuaRef::state() const {
    return m_h && m_h->life->alive ? m_h->life->L : nullptr;
}

void LuaRef::Push(lua_State* L) const {
    if (!state()) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_h->ref);
}

// Leaves the traceback handler and the function on the stack, ready for the arguments. An empty
// reference throws here too, as it has no state.
lua_State* LuaRef::PushCall() const {
    lua_State* L = state();
    if (!L) throw ScriptError("script environment closed");
    detail::PushTraceback(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_h->ref);
    return L;
}

int LuaRef::Type() const {
    lua_State* L = state();
    if (!L) return LUA_TNIL;
    int t = lua_rawgeti(L, LUA_REGISTRYINDEX, m_h->ref);
    lua_pop(L, 1);
    return t;
}
bool LuaRef::IsNil() const {
    return Type() == LUA_TNIL;
}
bool LuaRef::IsFunction() const {
    return Type() == LUA_TFUNCTION;
}
bool LuaRef::IsTable() const {
    return Type() == LUA_TTABLE;
}

namespace {
// Pushes the referenced value, reads it with `read(L)` (the value is at -1) and pops it again; `fallback`
// once the state is closed.
template <class T, class Read>
T ReadValue(const LuaRef& r, T fallback, Read read) {
    lua_State* L = r.state();
    if (!L) return fallback;
    r.Push(L);
    T v = read(L);
    lua_pop(L, 1);
    return v;
}
}  // namespace

const void* LuaRef::Identity() const {
    return ReadValue<const void*>(*this, nullptr, [](lua_State* L) { return lua_topointer(L, -1); });
}

namespace {
// Runs as a protected C function with the table in slot 1 and the key in slot 2, so an error
// raised by __index is caught and not left to escape through C++ frames.
int GetField(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}
int SetField(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}
}  // namespace

namespace {
// t[key] through the traceback handler (metamethods may raise); `pushKey` pushes the key.
template <class PushKey>
LuaRef GetWith(const LuaRef& t, PushKey pushKey) {
    lua_State* L = t.state();
    if (!L) return {};
    const int top = lua_gettop(L);
    // Placeholder for slot top + 1, which PCallOrThrow replaces with the traceback handler.
    // Without it the handler would overwrite the function.
    lua_pushnil(L);
    lua_pushcfunction(L, &GetField);
    t.Push(L);
    pushKey(L);
    detail::PCallOrThrow(L, top, 2, 1);
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_settop(L, top);
    return r;
}
}  // namespace

LuaRef LuaRef::Get(std::string_view key) const {
    return GetWith(*this, [key](lua_State* L) { lua_pushlstring(L, key.data(), key.size()); });
}

LuaRef LuaRef::Get(int64_t index) const {
    return GetWith(*this, [index](lua_State* L) { lua_pushinteger(L, index); });
}

// Does nothing for an empty reference or a closed state. Otherwise an error while assigning, such
// as one from __newindex, comes out of PCallOrThrow.
void LuaRef::Set(std::string_view key, const CallArg& value) const {
    lua_State* L = state();
    if (!L) return;
    const int top = lua_gettop(L);
    lua_pushnil(L);
    lua_pushcfunction(L, &SetField);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    value.Push(L);
    detail::PCallOrThrow(L, top, 3, 0);
    lua_settop(L, top);
}

std::string LuaRef::ToString() const {
    return ReadValue<std::string>(*this, {}, [](lua_State* L) -> std::string {
        int t = lua_type(L, -1);
        // lua_tolstring turns a number into a string in place, but only in the copy that ReadValue
        // pushed, so the referenced value stays a number.
        if (t == LUA_TSTRING || t == LUA_TNUMBER) {
            size_t n = 0;
            const char* p = lua_tolstring(L, -1, &n);
            return std::string(p, n);
        }
        if (t == LUA_TBOOLEAN) return lua_toboolean(L, -1) ? "true" : "false";
        return t == LUA_TNIL ? "nil" : "";
    });
}
// Text that reads as a number is converted too, and anything else gives 0.
double LuaRef::ToNumber() const {
    return ReadValue<double>(*this, 0, [](lua_State* L) { return lua_tonumber(L, -1); });
}
int64_t LuaRef::ToInteger() const {
    return ReadValue<int64_t>(*this, 0, [](lua_State* L) { return lua_tointeger(L, -1); });
}
bool LuaRef::ToBool() const {
    return ReadValue<bool>(*this, false, [](lua_State* L) { return lua_toboolean(L, -1) != 0; });
}

std::vector<LuaRef> LuaRef::Call(std::initializer_list<CallArg> args, int nresults) const {
    lua_State* L = PushCall();
    // The level below the handler and function that PushCall left. If the stack held 3 values
    // before, the handler is in slot 4 and the function in slot 5, so top is 3. The handler stays
    // during the call and results begin at top + 2, slot 5.
    const int top = lua_gettop(L) - 2;
    for (const CallArg& a : args)
        a.Push(L);
    detail::PCallAboveHandler(L, top, int(args.size()), nresults < 0 ? LUA_MULTRET : nresults);
    std::vector<LuaRef> out;
    // A nil result becomes an empty reference and is not skipped, so positions in the list match
    // the script's return values. A negative nresults asks for all results.
    for (int i = top + 2; i <= lua_gettop(L); ++i)
        out.push_back(FromStack(L, i));
    lua_settop(L, top);
    return out;
}

// Raw comparison, so __eq is not run. When either side has no live state, the two are equal only
// if both count as nil.
bool LuaRef::operator==(const LuaRef& o) const {
    lua_State* L = state();
    if (!L || !o.state()) return IsNil() && o.IsNil();
    Push(L);
    o.Push(L);
    bool eq = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return eq;
}

// Each kind pushes exactly one value, because Call counts its arguments by the length of the list.
void CallArg::Push(lua_State* L) const {
    switch (m_kind) {
        case Kind::Nil:
            lua_pushnil(L);
            break;
        case Kind::Bool:
            lua_pushboolean(L, m_i != 0);
            break;
        case Kind::Int:
            lua_pushinteger(L, m_i);
            break;
        case Kind::Float:
            lua_pushnumber(L, m_d);
            break;
        case Kind::String:
            lua_pushlstring(L, m_s.data(), m_s.size());
            break;
        case Kind::Ref:
            m_ref->Push(L);
            break;
        case Kind::Object: {
            const TypeRegistry& reg = RegistryOf(L);
            const TypeInfo* t = reg.TypeOf(m_obj);
            // An object of an unregistered class is pushed as a plain Object, or as nil if that
            // type is not registered either.
            if (!t) t = reg.ByCpp(typeid(Object));
            if (!t) {
                lua_pushnil(L);
                break;
            }
            detail::PushObject(L, m_obj, t);
            break;
        }
    }
}

}  // namespace engine::script
