#include "framework/audio/AppDataChunk.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <lua5.4/lua.hpp>

namespace Vorlin::Audio {

namespace {

constexpr int kHookEvery = 1000;  // instructions between two checks of the budget and the clock

using Clock = std::chrono::steady_clock;

struct Sandbox {
    size_t used = 0;
    size_t cap = 0;
    uint64_t instructions = 0;
    uint64_t maxInstructions = 0;
    Clock::time_point deadline;
};

// Allocations beyond the cap fail, which Lua reports as a memory error instead of growing the process.
void* CappedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* box = static_cast<Sandbox*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        box->used -= old;
        std::free(ptr);
        return nullptr;
    }
    if (nsize > old && box->used - old + nsize > box->cap) return nullptr;
    void* p = std::realloc(ptr, nsize);
    if (p) box->used = box->used - old + nsize;
    return p;
}

Sandbox* BoxOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<Sandbox*>(ud);
}

void CountHook(lua_State* L, lua_Debug*) {
    Sandbox* box = BoxOf(L);
    box->instructions += kHookEvery;
    if (box->instructions >= box->maxInstructions) luaL_error(L, "instruction limit reached");
    if (Clock::now() >= box->deadline) luaL_error(L, "time limit reached");
}

AppDataFlag ReadFlag(lua_State* L, int table, const char* key) {
    AppDataFlag f;
    lua_pushstring(L, key);
    lua_rawget(L, table);
    if (!lua_isnil(L, -1)) {
        f.present = true;
        f.isBoolean = lua_isboolean(L, -1);
        f.value = f.isBoolean && lua_toboolean(L, -1);
    }
    lua_pop(L, 1);
    return f;
}

struct Job {
    std::string_view text;
    AppDataFlags* out = nullptr;
    std::string error;  // a failure that is not a Lua error
};

// Everything that may allocate runs here, under lua_pcall: a memory error outside protected mode would
// end the process.
int RunJob(lua_State* L) {
    auto* job = static_cast<Job*>(lua_touserdata(L, 1));
    // Mode "t": a precompiled chunk could break the interpreter's invariants.
    if (luaL_loadbufferx(L, job->text.data(), job->text.size(), "chunk", "t") != LUA_OK) return lua_error(L);
    // The chunk's only upvalue is its _ENV: an empty table leaves it nothing to call or change.
    lua_newtable(L);
    lua_setupvalue(L, -2, 1);
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookEvery);
    lua_call(L, 0, 1);
    lua_sethook(L, nullptr, 0, 0);
    if (!lua_istable(L, -1)) {
        job->error = std::string("the chunk returned ") + luaL_typename(L, -1) + ", not a table";
        return 0;
    }
    const int t = lua_gettop(L);
    job->out->music = ReadFlag(L, t, "music");
    job->out->sound = ReadFlag(L, t, "sound");
    return 0;
}

}  // namespace

bool AppDataChunk::Read(std::string_view text, AppDataFlags& out, std::string& error) {
    return Read(text, out, error, Limits{});
}

bool AppDataChunk::Read(std::string_view text, AppDataFlags& out, std::string& error, const Limits& limits) {
    if (text.size() > limits.maxBytes) {
        error = "file too large (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    Sandbox box;
    box.cap = limits.maxMemory;
    box.maxInstructions = limits.maxInstructions;
    // Clamped so that the conversion to clock ticks cannot overflow.
    const double seconds = std::clamp(limits.maxSeconds, 0.0, 86400.0);
    box.deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    lua_State* L = lua_newstate(CappedAlloc, &box);
    if (!L) {
        error = "not enough memory";
        return false;
    }
    AppDataFlags flags;
    Job job{text, &flags, {}};
    lua_pushcfunction(L, RunJob);
    lua_pushlightuserdata(L, &job);
    const int status = lua_pcall(L, 1, 0, 0);
    if (status == LUA_ERRMEM)
        job.error = "not enough memory";
    else if (status != LUA_OK)
        job.error = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object is not a string";
    lua_close(L);
    if (!job.error.empty()) {
        error = std::move(job.error);
        return false;
    }
    out = flags;
    return true;
}

}  // namespace Vorlin::Audio
