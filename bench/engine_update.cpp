// One frame's Update dispatch over 10,000 behaviours, against a plain loop of virtual calls over the same
// objects: the ratio is the dispatch's overhead.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"

namespace {

class Counter : public engine::Behaviour {
public:
    int n = 0;
    virtual void Tick() { ++n; }

protected:
    void Update() override { Tick(); }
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

void BM_PlainVirtualLoop(benchmark::State& state) {
    engine::Player player;
    std::vector<Counter*> all;
    for (int i = 0; i < kCount; ++i)
        all.push_back(engine::GameObject::Create("b")->AddComponent<Counter>());
    for (auto _ : state) {
        for (Counter* c : all)
            c->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop);

}  // namespace
