// Enqueue on the main-thread queue from 4 threads at once against a bare mutex-guarded push of the same
// actions. The main thread (thread 0) runs what was queued after each measurement.
#include "sdk/MainThreadQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Player.h"

namespace {

constexpr int kThreads = 4;
constexpr benchmark::IterationCount kPerThread = 1 << 18;  // bounded: the queue holds them all until drained

std::atomic<int> g_ran{0};

Sdk::MainThreadQueue* Queue() {
    static engine::Player* player = new engine::Player;  // lives for the program, as the client's does
    static Sdk::MainThreadQueue* queue = (static_cast<void>(player), Sdk::MainThreadQueue::Instance());
    return queue;
}

void BM_MainThreadQueueEnqueue(benchmark::State& state) {
    static Sdk::MainThreadQueue* queue = nullptr;
    if (state.thread_index() == 0) queue = Queue();
    for (auto _ : state)
        queue->Enqueue([] { g_ran.fetch_add(1, std::memory_order_relaxed); });
    if (state.thread_index() == 0) queue->RunPending();
    state.SetItemsProcessed(state.iterations());
}

// The reference: the same action pushed onto a vector under a plain mutex.
void BM_BareMutexPush(benchmark::State& state) {
    static std::mutex mutex;
    static std::vector<std::function<void()>> list;
    for (auto _ : state) {
        std::lock_guard lock(mutex);
        list.push_back([] { g_ran.fetch_add(1, std::memory_order_relaxed); });
    }
    if (state.thread_index() == 0) {
        std::lock_guard lock(mutex);
        list.clear();
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_MainThreadQueueEnqueue)->Threads(kThreads)->Iterations(kPerThread)->UseRealTime();
BENCHMARK(BM_BareMutexPush)->Threads(kThreads)->Iterations(kPerThread)->UseRealTime();
