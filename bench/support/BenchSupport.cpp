#include "support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleTypes.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"

namespace {
// Heap allocations are counted while at least one AllocationCount runs.
int g_counting = 0;
std::size_t g_allocs = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace bench {

AllocationCount::AllocationCount() : m_start(g_allocs) {
    ++g_counting;
}

std::size_t AllocationCount::Stop() {
    if (m_running) {
        m_running = false;
        --g_counting;
    }
    return g_allocs - m_start;
}

void CountedFrames(benchmark::State& state, const std::function<void()>& frame) {
    std::size_t allocs = 0, frames = 0;
    for (auto _ : state) {
        AllocationCount count;
        frame();
        allocs += count.Stop();
        ++frames;
    }
    state.counters["allocs"] = frames ? double(allocs) / double(frames) : 0;
}

namespace {
void UseConfig(table::Config& cfg) {
    cfg.BuildMaps();
    const std::vector<std::uint8_t> bytes = table::WriteTables(cfg);
    table::Config::SetByteSource([bytes](const std::string&) { return std::optional(bytes); });
    table::Config::ResetInstanceForTesting();
}
}  // namespace

void UseTables(std::string_view json) {
    table::Config cfg;
    table::ReadTableDocument(cfg, json, "bench-tables");
    UseConfig(cfg);
}

bool UseTableSources(const std::filesystem::path& folder) {
    std::unique_ptr<table::Config> cfg = table::ReadTableSources(folder);
    if (cfg) UseConfig(*cfg);
    return cfg != nullptr;
}

void RegisterBattle(engine::script::TypeRegistry& reg) {
    engine::RegisterEngineTypes(reg);
    Battle::RegisterBattleTypes(reg);
    reg.InstallComponentFactory();
}

}  // namespace bench
