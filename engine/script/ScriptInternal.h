// What the script environment's sources share (ScriptState.cpp, LuaRef.cpp, BindRuntime.cpp,
// TypeBinding.cpp); nothing outside engine/script includes it.
#pragma once

#include <lua5.4/lua.hpp>

#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"

namespace engine::script::internal {

// Addresses used as unique keys in the Lua registry and in metatables.
inline char kTagKey;
inline char kObjCacheKey;
inline char kSharedCacheKey;
inline char kEventMetaKey;

inline StateLife* LifeOf(lua_State* L) {
    return ScriptState::From(L)->life().get();
}

/// Binds one registered type into L: its metatable (tagged with the type's index) and its type table.
void BindType(lua_State* L, const TypeInfo& t);  // TypeBinding.cpp

}  // namespace engine::script::internal

namespace engine::script::detail {
int EventIndex(lua_State* L);  // BindRuntime.cpp: __index of event proxies
}  // namespace engine::script::detail
