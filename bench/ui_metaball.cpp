// The metaball renderer's rebuild of a 50 x 50 grid with 20 bubbles (field, exclusion pass, marching
// squares, mesh fill), against its reference in the same run: a bare loop of the same field sums over the
// same points. The rebuild also reports its heap allocations per rebuild once warm (the target is none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "support/BenchSupport.h"
#include "ui/widgets/MetaballRenderer.h"

namespace {

constexpr int kBubbles = 20;

struct Circle {
    float x, y, r;
};

// Bubbles spread over the grid, some overlapping, so every marching-squares case occurs.
std::vector<float> Circles() {
    std::vector<float> d;
    for (int k = 0; k < kBubbles; ++k) {
        d.push_back(float(k + 1));
        d.push_back(float((k * 17) % 47) + 1.3f);
        d.push_back(float((k * 29) % 47) + 1.7f);
        d.push_back(2.f + float(k % 3));
    }
    return d;
}

struct Scene {
    engine::Player player;
    widgets::MetaballRenderer* renderer = nullptr;
    Scene() {
        engine::Debug::SetHandler([](engine::LogType, std::string_view) {});
        engine::GameObject* go = engine::GameObject::Create("Blobs");
        renderer = go->AddComponent<widgets::MetaballRenderer>();
        renderer->width = 49;  // 50 points a side at rez 1
        renderer->height = 49;
        renderer->rez = 1;
        player.Step(0.02f);
        renderer->SetBubbles(Circles());
    }
};

void BM_MetaballRebuild(benchmark::State& state) {
    Scene scene;
    scene.renderer->Rebuild();  // warm: the lists have their sizes
    bench::AllocationCount allocations;
    for (auto _ : state) {
        scene.renderer->Rebuild();
        benchmark::DoNotOptimize(scene.renderer->vertices.data());
    }
    state.counters["allocs/rebuild"] =
        benchmark::Counter(double(allocations.Stop()) / double(state.iterations()));
    state.counters["vertices"] = double(scene.renderer->vertices.size());
}
BENCHMARK(BM_MetaballRebuild)->Unit(benchmark::kMicrosecond);

void BM_FieldSumsReference(benchmark::State& state) {
    std::vector<Circle> circles;
    const std::vector<float> d = Circles();
    for (size_t i = 0; i < d.size(); i += 4)
        circles.push_back({d[i + 1], d[i + 2], d[i + 3]});
    std::vector<float> field(50 * 50);
    const float floor = 1e-6f;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            for (int j = 0; j < 50; ++j) {
                float sum = 0;
                for (const Circle& c : circles) {
                    const float dx = float(i) - c.x, dy = float(j) - c.y;
                    sum += c.r * c.r / std::max(dx * dx + dy * dy, floor);
                }
                field[size_t(i) * 50 + size_t(j)] = sum;
            }
        benchmark::DoNotOptimize(field.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FieldSumsReference)->Unit(benchmark::kMicrosecond);

}  // namespace
