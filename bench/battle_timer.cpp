// The battle timer wheel against a binary heap of the same calls, with 10^4 and 10^6 pending: adding every
// call, then running the ticks until all have fired. Both hold the same shared nodes, so the figures compare
// the two structures, not their allocations. Delays are spread over 4096 ticks (about 4.5 minutes), so the
// wheel also cascades its first level.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "battle/timer/Timer.h"
#include "battle/timer/TimerNode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"

namespace {

// Longest delay in ticks. The drain loops run kSpread + 1 ticks, one more than the longest delay,
// so no call is left over for the next iteration.
constexpr uint32_t kSpread = 4096;

// A xorshift generator with a fixed seed, so the wheel and the heap get the same delays in the
// same order. The state never becomes 0 from a nonzero seed, and the modulo plus 1 keeps each
// delay within 1 to 4096.
std::vector<uint32_t> Delays(int64_t n) {
    std::vector<uint32_t> d(static_cast<size_t>(n));
    uint32_t x = 2463534242u;
    for (auto& v : d) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        v = 1 + x % kSpread;
    }
    return d;
}

// Seconds whose conversion gives exactly `ticks` ticks.
float SecondsFor(uint32_t ticks, float len) {
    // The half tick keeps float rounding away from a tick boundary: 3 ticks of 0.1 s become 0.35
    // s, not a value that could land just under 0.3.
    return (static_cast<float>(ticks) + 0.5f) * len;
}

// The player is declared first, so it is constructed before the object that carries the timer is
// created.
struct Wheel {
    engine::Player player;
    Battle::Timer* timer = engine::GameObject::Create("root")->AddComponent<Battle::Timer>();
};

// Times only the TimeOut calls. The drain runs with the clock paused and empties the wheel, so
// each iteration starts with nothing pending.
void BM_WheelAdd(benchmark::State& state) {
    Wheel w;
    const auto delays = Delays(state.range(0));
    uint64_t fired = 0;
    for (auto _ : state) {
        for (uint32_t d : delays)
            w.timer->TimeOut(SecondsFor(d, w.timer->frameLen), [&fired] { ++fired; });
        state.PauseTiming();
        for (uint32_t t = 0; t <= kSpread; ++t)
            w.timer->InnerUpdate();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fired);
    // An inverted rate is time divided by count, so this reads as seconds per call: 100000 calls
    // in 0.01 s give 1e-7.
    state.counters["per_call"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The mirror of BM_WheelAdd: filling is untimed, ticking is timed. The cost of the ticks
// themselves is shared among the calls, about 2 per tick at 10^4 pending and 244 at 10^6.
void BM_WheelFire(benchmark::State& state) {
    Wheel w;
    const auto delays = Delays(state.range(0));
    uint64_t fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t d : delays)
            w.timer->TimeOut(SecondsFor(d, w.timer->frameLen), [&fired] { ++fired; });
        state.ResumeTiming();
        for (uint32_t t = 0; t <= kSpread; ++t)
            w.timer->InnerUpdate();
    }
    // A call that never fired would make the loop look cheaper, so a wrong total voids the result.
    if (fired != uint64_t(state.iterations()) * uint64_t(state.range(0))) state.SkipWithError("calls lost");
    state.counters["per_call"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The reference: a binary heap ordered by due tick, then by order of adding.
struct HeapEntry {
    uint32_t due;
    uint64_t seq;
    std::shared_ptr<Battle::TimerNode> node;
    // With std::greater the smallest entry is on top. Of two entries due at tick 5, the one with
    // the lower seq fires first.
    bool operator>(const HeapEntry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
};
using Heap = std::priority_queue<HeapEntry, std::vector<HeapEntry>, std::greater<HeapEntry>>;

struct HeapTimer {
    Heap heap;
    uint32_t now = 0;
    uint64_t seq = 0;
    float frameLen = 1.f / 15.f;
    // The braced initialiser is evaluated left to right, so ExpireTick is read before the node is
    // moved from.
    void TimeOut(float seconds, Battle::OnTimeOut cb) {
        auto node = std::make_shared<Battle::TimerNode>();
        uint32_t ticks = Battle::Timer::DelayToTicks(seconds, frameLen);
        node->ExpireTick = now + ticks;
        node->Callback = std::move(cb);
        heap.push({node->ExpireTick, seq++, std::move(node)});
    }
    void Tick() {
        // Advancing first makes a call added with a delay of 1 fire on the very next Tick.
        ++now;
        while (!heap.empty() && heap.top().due <= now) {
            // The pointer is copied because pop destroys the top entry. Popping before the
            // callback also lets a callback add calls without disturbing the entry being fired.
            auto node = heap.top().node;
            heap.pop();
            if (node->Callback) node->Callback();
        }
    }
};

// The heap's vector keeps its capacity after a drain, so growth is paid mainly in the first
// iteration.
void BM_HeapAdd(benchmark::State& state) {
    HeapTimer h;
    const auto delays = Delays(state.range(0));
    uint64_t fired = 0;
    for (auto _ : state) {
        for (uint32_t d : delays)
            h.TimeOut(SecondsFor(d, h.frameLen), [&fired] { ++fired; });
        state.PauseTiming();
        for (uint32_t t = 0; t <= kSpread; ++t)
            h.Tick();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(fired);
    state.counters["per_call"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Each pop restores the heap order in logarithmic time, about 20 levels at 10^6 pending against 13
// at 10^4.
void BM_HeapFire(benchmark::State& state) {
    HeapTimer h;
    const auto delays = Delays(state.range(0));
    uint64_t fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t d : delays)
            h.TimeOut(SecondsFor(d, h.frameLen), [&fired] { ++fired; });
        state.ResumeTiming();
        for (uint32_t t = 0; t <= kSpread; ++t)
            h.Tick();
    }
    if (fired != uint64_t(state.iterations()) * uint64_t(state.range(0))) state.SkipWithError("calls lost");
    state.counters["per_call"] =
        benchmark::Counter(double(state.iterations() * state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The argument is the number of pending calls. The time column covers a whole iteration, while
// per_call divides it by that number.
BENCHMARK(BM_WheelAdd)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapAdd)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WheelFire)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapFire)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
