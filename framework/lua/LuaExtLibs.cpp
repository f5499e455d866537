/*
 * Checks that the types of a state's registry can be reached from Lua's globals. It walks each
 * dotted type name through nested tables and logs an error for a name that does not end at a
 * table.
 */
#include "framework/lua/LuaExtLibs.h"

#include <lua5.4/lua.hpp>

#include <string>

#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/log/Log.h"

namespace {

// Leaves the table at the dotted name on the stack (or a non-table when a part is missing).
void PushDotted(lua_State* L, const std::string& dotted) {
    lua_pushglobaltable(L);
    size_t start = 0;
    while (true) {
        const size_t dot = dotted.find('.', start);
        const std::string part =
            dotted.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // lua_rawget needs a table, so the walk stops at a missing part. For "Vorlin.Log" the
        // globals are replaced by Vorlin, then by Log, with one value left on the stack.
        if (lua_type(L, -1) != LUA_TTABLE) return;
        lua_pushlstring(L, part.data(), part.size());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string::npos) return;
        start = dot + 1;
    }
}

}  // namespace

extern "C" int luaopen_extlibs(lua_State* L) {
    const engine::script::ScriptState* state = engine::script::ScriptState::From(L);
    if (!state) return 0;
    const int top = lua_gettop(L);
    for (const auto& type : state->registry().types()) {
        PushDotted(L, type->name);
        const bool open = lua_type(L, -1) == LUA_TTABLE;
        // Drops the looked-up value each round, so a long registry does not fill the stack.
        lua_settop(L, top);
        if (!open) Vorlin::Log::Error("luaopen_extlibs: type", type->name, "is not open");
    }
    return 0;
}
