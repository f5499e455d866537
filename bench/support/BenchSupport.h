// What the benchmarks share: counting heap allocations over a measured stretch, configuration tables from a
// JSON document, and the script-type registry a battle needs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace benchmark {
class State;
}
namespace engine::script {
class TypeRegistry;
}

namespace bench {

/// Counts the heap allocations made between construction and `Stop` (or destruction).
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount() { Stop(); }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    /// Ends the count and answers it.
    std::size_t Stop();

private:
    std::size_t m_start = 0;
    bool m_running = true;
};

/// The timed loop of a frame benchmark: `frame` once per iteration, and the "allocs" counter set to the
/// heap allocations per frame.
void CountedFrames(benchmark::State& state, const std::function<void()>& frame);

/// Makes `json` (shaped like the tables' dump: {"Common": {...}, "Enemy": [...]}) the configuration file.
void UseTables(std::string_view json);
/// Makes the tables of a source folder (one JSON file a table, as content/tables) the configuration file;
/// false when they do not read.
bool UseTableSources(const std::filesystem::path& folder);

/// The engine's, the UI's and the battle's script types, with the by-name component factory.
void RegisterBattle(engine::script::TypeRegistry& reg);

}  // namespace bench
