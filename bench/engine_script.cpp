// The binding's cost as two ratios against bare Lua doing the same work in the same run:
//   BoundMethod / RawCFunction  — a bound method called from Lua vs a hand-written lua_CFunction;
//   BoundCallback / RawPcall    — a Lua function called from C++ through the binding vs a bare lua_pcall.
#include <benchmark/benchmark.h>
#include <lua5.4/lua.hpp>

#include <cstring>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"

namespace {

class Counter : public engine::Behaviour {
public:
    int64_t total = 0;
    int64_t Add(int64_t v) { return total += v; }
};

// The reference is what a careful hand-written binding of the same object does: a userdata holding the
// object's handle, a metatable whose __index is the method table, and a C function that checks the userdata's
// metatable (held as its upvalue: luaL_checkudata's check without the registry lookup by name), resolves the
// handle, checks its argument and calls the same method.
constexpr const char* kRawCounterMeta = "Bench.RawCounter";
int RawAdd(lua_State* L) {
    void* ud = lua_touserdata(L, 1);
    if (!ud || !lua_getmetatable(L, 1) || !lua_rawequal(L, -1, lua_upvalueindex(1)))
        return luaL_typeerror(L, 1, kRawCounterMeta);
    lua_pop(L, 1);
    engine::ObjectId id;
    std::memcpy(&id, ud, sizeof id);
    auto* counter = static_cast<Counter*>(engine::Object::Resolve(id));
    if (!counter) return luaL_error(L, "object destroyed");
    const lua_Integer v = luaL_checkinteger(L, 2);
    lua_pushinteger(L, counter->Add(v));
    return 1;
}

struct World {
    engine::Player player;
    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::script::ScriptState> lua;
    Counter* counter = nullptr;
    World() {
        engine::RegisterMathTypes(reg);
        engine::RegisterCoreTypes(reg);
        engine::script::Class<Counter, engine::Behaviour>(reg, "Bench.Counter").Method<&Counter::Add>("Add");
        lua = std::make_unique<engine::script::ScriptState>(reg);
        counter = engine::GameObject::Create("Bench")->AddComponent<Counter>();
        lua->SetGlobal("c", counter);
        lua_State* L = lua->L();
        const engine::ObjectId id = counter->Id();
        std::memcpy(lua_newuserdatauv(L, sizeof id, 0), &id, sizeof id);
        luaL_newmetatable(L, kRawCounterMeta);
        lua_newtable(L);
        lua_pushvalue(L, -2);
        lua_pushcclosure(L, &RawAdd, 1);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "raw");
    }
};

constexpr int kCallsPerRun = 1000;

void RunLoop(benchmark::State& state, const char* code) {
    World w;
    engine::script::LuaRef loop = w.lua->DoString(code);
    for (auto _ : state)
        loop.Call({kCallsPerRun});
    state.SetItemsProcessed(state.iterations() * kCallsPerRun);
}

void BM_RawCFunction(benchmark::State& state) {
    RunLoop(state, "return function(n) local s = 0; for i = 1, n do s = raw:Add(1) end; return s end");
}
void BM_BoundMethod(benchmark::State& state) {
    RunLoop(state, "return function(n) local s = 0; for i = 1, n do s = c:Add(1) end; return s end");
}

// The reference keeps the function as a host keeps a callback, by a registry reference (a lookup of a global
// by name would be more work than the binding does).
void BM_RawPcall(benchmark::State& state) {
    World w;
    lua_State* L = w.lua->L();
    w.lua->DoString("function cb(a, b) return a + b end");
    lua_getglobal(L, "cb");
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    int64_t sum = 0;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, 1);
        lua_pushinteger(L, 2);
        if (lua_pcall(L, 2, 1, 0) != LUA_OK) state.SkipWithError("pcall failed");
        sum += lua_tointeger(L, -1);
        lua_pop(L, 1);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    benchmark::DoNotOptimize(sum);
}
void BM_BoundCallback(benchmark::State& state) {
    World w;
    engine::script::LuaRef cb = w.lua->DoString("return function(a, b) return a + b end");
    int64_t sum = 0;
    for (auto _ : state)
        sum += engine::script::Call<int64_t>(cb, int64_t(1), int64_t(2));
    benchmark::DoNotOptimize(sum);
}

BENCHMARK(BM_RawCFunction);
BENCHMARK(BM_BoundMethod);
BENCHMARK(BM_RawPcall);
BENCHMARK(BM_BoundCallback);

}  // namespace
