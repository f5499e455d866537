// The script host's costs as ratios against bare Lua doing the same work in the same run:
//   ComponentUpdates / BarePcallLoop — 1,000 script components' Update callbacks relayed by the frame
//     dispatcher in one frame vs a bare lua_pcall loop over the same 1,000 Lua functions;
//   RequireFromPackages / CompileFromMemory — 500 requires of small modules read from the packages (manifest
//     in force) vs compiling and running the same 500 chunks from memory.
#include <benchmark/benchmark.h>
#include <lua5.4/lua.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/platform/Application.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/core/UpdateManager.h"
#include "framework/lua/LuaBehaviour.h"
#include "framework/lua/LuaLoader.h"
#include "framework/lua/LuaManager.h"
#include "framework/lua/LuaPakLoader.h"
#include "framework/lua/LuaTypes.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageConfig.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageWriter.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace Vorlin;

namespace {

constexpr int kComponents = 1000;
constexpr int kModules = 500;

// The component module: each instance counts its frames; its callback is also listed for the reference.
constexpr const char* kTickModule = R"(
local M = {} M.__index = M
callbacks = callbacks or {}
function M:Initialize(view, args)
    self.n = 0
    local fn = function() self.n = self.n + 1 end
    callbacks[#callbacks + 1] = fn
    view.behaviour:RegisterCallback("Update", fn)
end
return function() return setmetatable({}, M) end
)";

class MemoryLoader : public LuaLoader {
public:
    Bytes ReadFile(const std::string& filePath) override {
        if (filePath != "bench/Tick.lua") return {};
        return Bytes(kTickModule, kTickModule + std::char_traits<char>::length(kTickModule));
    }
};

struct Host {
    engine::script::TypeRegistry registry;  // outlives the player and its environments
    std::unique_ptr<engine::Player> player;
    Host() {
        engine::RegisterMathTypes(registry);
        engine::RegisterCoreTypes(registry);
        RegisterLuaTypes(registry);
        registry.InstallComponentFactory();
        player = std::make_unique<engine::Player>();
    }
    LuaManager& Manager() { return *LuaManager::Instance(); }
    /// kComponents objects with a script component on "bench.Tick", initialised at creation.
    void AddComponents() {
        auto loader = std::make_shared<MemoryLoader>();
        loader->AddSearchPath("");
        Manager().AddLoader(loader);
        Manager().Ready = true;
        for (int i = 0; i < kComponents; ++i) {
            engine::GameObject* go = engine::GameObject::Create("C" + std::to_string(i));
            go->SetActive(false);
            go->AddComponent<LuaBehaviour>()->Script = "bench.Tick";
            go->SetActive(true);
        }
    }
};

// Seconds per item, printed with an SI prefix ("467n" is 467 ns).
void PerItem(benchmark::State& state, const char* name, int perIteration) {
    state.counters[name] = benchmark::Counter(double(state.iterations()) * perIteration,
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::string ModuleName(int i) {
    return "bench.m" + std::to_string(i);
}
std::string ModuleText(int i) {
    return "local M = { id = " + std::to_string(i) +
           " }\nfunction M.Twice(x) return 2 * x end\nfunction M.Name() return 'm" + std::to_string(i) +
           "' end\nreturn M\n";
}

void BM_ComponentUpdates(benchmark::State& state) {
    Host h;
    h.AddComponents();
    h.player->Step(0.016f);  // starts
    if (UpdateManager::Instance()->OnUpdate.Count() != size_t(kComponents))
        state.SkipWithError("components did not subscribe");
    for (auto _ : state)
        h.player->Step(0.016f);
    PerItem(state, "s_per_callback", kComponents);
}
BENCHMARK(BM_ComponentUpdates)->Unit(benchmark::kMicrosecond);

// The same frame's raise alone, without the rest of the engine frame.
void BM_ComponentUpdates_RaiseOnly(benchmark::State& state) {
    Host h;
    h.AddComponents();
    const auto& list = UpdateManager::Instance()->OnUpdate;
    for (auto _ : state)
        list.Raise();
    PerItem(state, "s_per_callback", kComponents);
}
BENCHMARK(BM_ComponentUpdates_RaiseOnly)->Unit(benchmark::kMicrosecond);

// Reference: the same 1,000 functions called by a bare lua_pcall loop with a traceback handler.
void BM_BarePcallLoop(benchmark::State& state) {
    Host h;
    h.AddComponents();
    lua_State* L = h.Manager().LuaEnv()->L();
    lua_getglobal(L, "callbacks");
    std::vector<int> refs;
    for (int i = 1; i <= kComponents; ++i) {
        lua_rawgeti(L, -1, i);
        refs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
    }
    lua_pop(L, 1);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    const int handler = lua_gettop(L);
    for (auto _ : state) {
        for (int ref : refs) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
            if (lua_pcall(L, 0, 0, handler) != LUA_OK) lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    for (int ref : refs)
        luaL_unref(L, LUA_REGISTRYINDEX, ref);
    PerItem(state, "s_per_callback", kComponents);
}
BENCHMARK(BM_BarePcallLoop)->Unit(benchmark::kMicrosecond);

// 500 small modules packed as "Scripts/bench/m<i>.lua", installed with their manifest in force.
struct Packages {
    vtest::TempDir tmp;
    fs::path root = tmp.Path();
    std::string savedPersistent = engine::Application::PersistentDataPath();
    std::string savedVersion = engine::Application::version();
    Packages() {
        std::ofstream(root / Package::BuildSettings::kFileName)
            << R"({"AppVersion": "1.0.0", "HashSaltPrefix": "benchsalt", "EnablePackageMode": true})";
        Package::BuildSettings::SetPath((root / Package::BuildSettings::kFileName).string());
        engine::Application::SetPersistentDataPath(root);
        Package::PackageLoader::ResetForTests();
        Package::PackageConfigBuilder::ResetForTests();
        Package::PackageConfig::ResetForTests();
        Package::PackageConfigBuilder::RefreshHashSalt();
        Package::PackageWriter writer;
        for (int i = 0; i < kModules; ++i) {
            const std::string text = ModuleText(i);
            writer.AddFile("Scripts/" + ModuleName(i).replace(5, 1, "/") + ".lua",
                           std::vector<std::uint8_t>(text.begin(), text.end()));
        }
        auto manifest = writer.Write(root.string(), "1.0.0", "1.0.0.1");
        Package::PackageLoader::PackageManifest =
            std::make_shared<Package::PackageManifest>(std::move(manifest));
    }
    ~Packages() {
        Package::PackageLoader::ResetForTests();
        Package::PackageConfigBuilder::ResetForTests();
        Package::PackageConfig::ResetForTests();
        Package::BuildSettings::SetPath("");
        engine::Application::SetPersistentDataPath(savedPersistent);
        engine::Application::SetVersion(savedVersion);
    }
};

// Requires every module, then forgets them so the next run reads them again.
constexpr const char* kRequireAll = R"(
local n = ...
for i = 0, n - 1 do require("bench.m" .. i) end
for i = 0, n - 1 do package.loaded["bench.m" .. i] = nil end
)";

void BM_RequireFromPackages(benchmark::State& state) {
    Packages p;
    Host h;
    auto loader = std::make_shared<LuaPakLoader>();
    for (const std::string& path : Package::PackageConfig::SearchPathList)
        loader->AddSearchPath(path);
    h.Manager().AddLoader(loader);
    engine::script::LuaRef run = h.Manager().LuaEnv()->Load(kRequireAll, "bench");
    run.Call({kModules});  // the packages are opened once, on first use, and kept
    for (auto _ : state)
        run.Call({kModules});
    PerItem(state, "s_per_require", kModules);
}
BENCHMARK(BM_RequireFromPackages)->Unit(benchmark::kMillisecond);

// Reference: the same 500 chunks compiled and run from memory, nothing read.
void BM_CompileFromMemory(benchmark::State& state) {
    Host h;
    lua_State* L = h.Manager().LuaEnv()->L();
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (int i = 0; i < kModules; ++i) {
        texts.push_back(ModuleText(i));
        names.push_back("@Scripts/bench/m" + std::to_string(i) + ".lua");
    }
    for (auto _ : state) {
        for (int i = 0; i < kModules; ++i) {
            if (luaL_loadbuffer(L, texts[size_t(i)].data(), texts[size_t(i)].size(),
                                names[size_t(i)].c_str()) == LUA_OK &&
                lua_pcall(L, 0, 1, 0) == LUA_OK) {
                lua_setfield(L, LUA_REGISTRYINDEX, "bench.last");
            } else {
                lua_pop(L, 1);
            }
        }
    }
    PerItem(state, "s_per_require", kModules);
}
BENCHMARK(BM_CompileFromMemory)->Unit(benchmark::kMillisecond);

}  // namespace
