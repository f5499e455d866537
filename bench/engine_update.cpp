// One frame's Update and LateUpdate dispatch over 10,000 behaviours, against a loop of virtual calls of the
// same hook over the same objects: the ratio is the dispatch's overhead.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"

namespace {

// As most game behaviours do, it overrides Update and nothing else of the per-frame hooks.
class Counter : public engine::Behaviour {
public:
    int n = 0;

protected:
    void Update() override { ++n; }
};

// Reaches the protected hook through the base's vtable slot, as the player does.
struct Hooks : engine::Behaviour {
    static void CallUpdate(engine::Behaviour* b) { (b->*&Hooks::Update)(); }
};

constexpr int kCount = 10000;

void BM_PlayerUpdate(benchmark::State& state) {
    engine::Player player;
    for (int i = 0; i < kCount; ++i)
        engine::GameObject::Create("b")->AddComponent<Counter>();
    player.Step(0.f);
    for (auto _ : state)
        player.Step(0.f);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlayerUpdate);

// The reference. Each pointer passes through an optimisation barrier, so the compiler cannot see which
// override it reaches and must load the vtable of every object and call through it.
void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::Player player;
    std::vector<engine::Behaviour*> all;
    for (int i = 0; i < kCount; ++i)
        all.push_back(engine::GameObject::Create("b")->AddComponent<Counter>());
    for (auto _ : state) {
        for (engine::Behaviour* b : all) {
            benchmark::DoNotOptimize(b);
            Hooks::CallUpdate(b);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace
