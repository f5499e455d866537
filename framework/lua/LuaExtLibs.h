// The client's native script library entry point.
#pragma once

struct lua_State;

extern "C" {
/// Opens the client's native script library on `L`, a state made by the binding layer: the types of the
/// binding layer's registry. The binder binds every registered type as it creates a state, so on such a
/// state this entry point only confirms they are reachable; it opens no other native library. Returns the
/// number of results it leaves on the stack (none), as a Lua library opener does.
int luaopen_extlibs(lua_State* L);
}
