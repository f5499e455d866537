// The binder's model-to-view pushes as a ratio against bare Lua in the same run: 10^5 pushes from a Lua loop
// into a TextValueWatcher (integers, each a new grouped label text) and into a SliderValueWatcher (floats,
// each a new slider value), against 10^5 bare lua_pcalls of an empty C function.
#include <benchmark/benchmark.h>
#include <lua5.4/lua.hpp>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/FrameworkTypes.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"
#include "framework/mvvm/watcher/ValueWatchers.h"

namespace {

constexpr int kPushes = 100000;

int Empty(lua_State*) {
    return 0;
}

struct Panel {
    engine::script::TypeRegistry reg;  // outlives the player
    engine::Player player;
    std::unique_ptr<engine::script::ScriptState> lua;
    Panel() {
        Vorlin::RegisterFrameworkTypes(reg);
        reg.InstallComponentFactory();
        lua = std::make_unique<engine::script::ScriptState>(reg);
        engine::GameObject* gold = engine::GameObject::Create("Gold");
        auto* text = gold->AddComponent<Vorlin::MVVM::Watcher::TextValueWatcher>();
        text->Target = gold->AddComponent<engine::Text>();
        engine::GameObject* hp = engine::GameObject::Create("Hp");
        hp->SetActive(false);
        auto* slider = hp->AddComponent<Vorlin::MVVM::Watcher::SliderValueWatcher>();
        slider->Target = hp->AddComponent<engine::Slider>();
        hp->SetActive(true);
        lua->SetGlobal("gold", text);
        lua->SetGlobal("hp", slider);
    }
    void Run(benchmark::State& state, const char* loop) {
        engine::script::LuaRef fn = lua->DoString(loop);
        for (auto _ : state)
            fn.Call({kPushes});
        state.SetItemsProcessed(state.iterations() * kPushes);
    }
};

void BM_BarePcall(benchmark::State& state) {
    Panel p;
    lua_State* L = p.lua->L();
    for (auto _ : state) {
        for (int i = 0; i < kPushes; ++i) {
            lua_pushcfunction(L, &Empty);
            if (lua_pcall(L, 0, 0, 0) != LUA_OK) state.SkipWithError("pcall failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kPushes);
}

void BM_TextValuePush(benchmark::State& state) {
    Panel p;
    p.Run(state, "return function(n) for i = 1, n do gold:OnValueChanged(i * 997) end end");
}

void BM_SliderValuePush(benchmark::State& state) {
    Panel p;
    p.Run(state, "return function(n) for i = 1, n do hp:OnValueChanged((i % 100) / 100) end end");
}

BENCHMARK(BM_BarePcall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextValuePush)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliderValuePush)->Unit(benchmark::kMillisecond);

}  // namespace
