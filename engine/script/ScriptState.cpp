/*
 * Owns one Lua interpreter from creation to close. The constructor stores the owner's pointer in
 * the main thread, opens the standard libraries, binds the registry's types and then puts the host
 * loaders into `require`. Script text enters through Load, which turns it into a function
 * reference, and DoString runs that reference. Values travel over the interpreter's stack, which
 * Load, Global and NewTable leave at the height they found. StateLife is shared with the
 * references, so the destructor marks it dead before it closes the interpreter.
 */
#include "engine/script/ScriptState.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/script/ScriptInternal.h"
#include "engine/script/bind/Core.h"

namespace engine::script {

struct ScriptState::Impl {
    ScriptState* owner = nullptr;
    std::vector<Loader> loaders;
    // The module found by the host searcher, handed from the C++ part to the Lua part.
    std::string foundBytes;
    std::string foundChunk;
    std::string foundPath;
};

// The extra space of every thread (coroutines copy the main thread's) points at the ScriptState; From reads
// it without Lua's macro.
static_assert(LUA_EXTRASPACE == sizeof(void*), "ScriptState::From reads one pointer of extra space");

namespace {

// Asks the host's loaders, in order, for a module; the C++ part never raises a Lua error.
int SearchGuarded(ScriptState::Impl& impl, const char* name) noexcept {
    // Answers 1 with the module in the found* fields, 0 when no loader has it, and -1 with the
    // exception stored for HostSearcher to raise. A host exception must not unwind through Lua's C
    // frames.
    try {
        for (auto& loader : impl.loaders) {
            // Each loader gets a fresh copy of the name, so a path rewritten by one that then
            // declines doesn't reach the next. An empty chunk counts as declining.
            std::string path = name;
            std::optional<std::string> bytes = loader(path);
            if (bytes && !bytes->empty()) {
                impl.foundBytes = std::move(*bytes);
                impl.foundPath = path;
                impl.foundChunk = "@" + path;
                return 1;
            }
        }
        return 0;
    } catch (...) {
        detail::StoreException(impl.owner->L(), false);
        return -1;
    }
}

}  // namespace

namespace {
int HostSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    ScriptState* s = ScriptState::From(L);
    ScriptState::Impl& impl = s->impl();
    int r = SearchGuarded(impl, name);
    if (r < 0) return detail::RaiseStored(L);
    // A string result is no failure: `require` keeps it for its final message and asks the next
    // searcher.
    if (r == 0) {
        lua_pushfstring(L, "no host loader has '%s'", name);
        return 1;
    }
    // Bytes and names sit in Impl rather than in locals because luaL_error leaves without running
    // destructors. A chunk that doesn't compile raises, so later searchers are not tried.
    int rc = luaL_loadbuffer(L, impl.foundBytes.data(), impl.foundBytes.size(), impl.foundChunk.c_str());
    impl.foundBytes.clear();
    if (rc != LUA_OK)
        return luaL_error(L, "error loading module '%s' from '%s':\n\t%s", name, impl.foundPath.c_str(),
                          lua_tostring(L, -1));
    lua_pushstring(L, impl.foundPath.c_str());
    return 2;
}
}  // namespace

ScriptState::ScriptState(const TypeRegistry& registry)
    : m_registry(registry), m_life(std::make_shared<StateLife>()), m_impl(std::make_unique<Impl>()) {
    m_impl->owner = this;
    // The owner's pointer goes in before anything else runs: new coroutines copy it from the main
    // thread, and BindType already calls From.
    lua_State* L = luaL_newstate();
    if (!L) throw std::runtime_error("cannot create a script environment (out of memory)");
    *static_cast<ScriptState**>(lua_getextraspace(L)) = this;
    m_life->L = L;
    m_life->alive = true;
    luaL_openlibs(L);

    // Identity caches: one userdata per host object, collected when scripts let go of it.
    for (void* key :
         {static_cast<void*>(&internal::kObjCacheKey), static_cast<void*>(&internal::kSharedCacheKey)}) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawsetp(L, LUA_REGISTRYINDEX, key);
    }
    lua_newtable(L);
    lua_pushcfunction(L, &detail::EventIndex);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, "event");
    lua_setfield(L, -2, "__name");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &internal::kEventMetaKey);

    // A derived type copies its base's member tables while being bound, so types() must list a
    // base before the types derived from it.
    for (const auto& t : registry.types())
        internal::BindType(L, *t);

    // Host loaders go right after the preload searcher, ahead of the file searchers.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    // Shifts from the top down so that no entry is overwritten before it has moved: with four
    // searchers, 4 goes to 5, 3 to 4 and 2 to 3, which frees slot 2.
    lua_Integer n = lua_Integer(lua_rawlen(L, -1));
    for (lua_Integer i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, &HostSearcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

ScriptState::~ScriptState() {
    // lua_close runs the remaining finalizers while L and the members are still in place; L is
    // cleared only after that.
    lua_State* L = m_life->L;
    m_life->alive = false;  // references released from here on (even by __gc during close) do nothing
    lua_close(L);
    m_life->L = nullptr;
}

void ScriptState::NoteMetatable(int64_t tag, const void* metatable) {
    if (tag < 0) return;
    // Gaps are filled with null: noting tag 5 in a table of three grows it to six, and tags 3 and
    // 4 answer null until they are noted.
    if (tag >= int64_t(m_metatables.size())) m_metatables.resize(size_t(tag) + 1, nullptr);
    m_metatables[size_t(tag)] = metatable;
}

const ScriptState::BoundType& ScriptState::BindCppType(int cppId, const std::type_info& t) {
    const TypeInfo* info = m_registry.ByCpp(t);
    if (!info)
        throw std::logic_error(std::string("type not declared to scripts: ") +
                               detail::CppTypeName(t, FieldKind::Other));
    // Growing the vector moves its entries, so a BoundType reference obtained earlier doesn't
    // survive the binding of a higher id.
    if (cppId >= int(m_byCppId.size())) m_byCppId.resize(size_t(cppId) + 1);
    m_byCppId[size_t(cppId)] = BoundType{info, MetatableOf(info->tag)};
    return m_byCppId[size_t(cppId)];
}

namespace {
std::string ChunkName(std::string_view name) {
    // Lua shows a name after '@' as a file, so "chunk" becomes "@chunk" and errors read "chunk:3:"
    // instead of quoting the source.
    if (!name.empty() && (name[0] == '@' || name[0] == '=')) return std::string(name);
    return "@" + std::string(name);
}
}  // namespace

LuaRef ScriptState::Load(std::string_view code, std::string_view chunkName) {
    lua_State* L = m_life->L;
    std::string name = ChunkName(chunkName);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != LUA_OK) {
        std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
        lua_pop(L, 1);
        throw ScriptError(msg);
    }
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

LuaRef ScriptState::DoString(std::string_view code, std::string_view chunkName) {
    LuaRef fn = Load(code, chunkName);
    std::vector<LuaRef> r = fn.Call({}, 1);
    return r.empty() ? LuaRef() : r[0];
}

LuaRef ScriptState::Global(std::string_view dottedName) const {
    lua_State* L = m_life->L;
    const int top = lua_gettop(L);
    lua_pushglobaltable(L);
    size_t start = 0;
    while (true) {
        size_t dot = dottedName.find('.', start);
        std::string part(
            dottedName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        // Raw lookups run no metamethods, so no script error can start here, outside a protected
        // call. For "a.b", `a` replaces the globals table on the stack, then `b` replaces `a`; a
        // part that is not a table ends the walk with an empty reference.
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_settop(L, top);
            return {};
        }
        lua_pushstring(L, part.c_str());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_settop(L, top);
    return r;
}

void ScriptState::SetGlobal(std::string_view name, const CallArg& value) {
    lua_State* L = m_life->L;
    // The name is not split at dots, unlike in Global: "a.b" sets one global of that very name.
    value.Push(L);
    lua_setglobal(L, std::string(name).c_str());
}

LuaRef ScriptState::NewTable() {
    lua_State* L = m_life->L;
    lua_newtable(L);
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

void ScriptState::AddLoader(Loader loader) {
    m_impl->loaders.push_back(std::move(loader));
}

void ScriptState::Tick() {
    lua_gc(m_life->L, LUA_GCSTEP, 0);
}

void ScriptState::FullCollect() {
    lua_gc(m_life->L, LUA_GCCOLLECT);
}

}  // namespace engine::script
