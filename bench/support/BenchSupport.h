// What the benchmarks share: counting heap allocations over a measured stretch, configuration tables from a
// JSON document, and the script-type registry a battle needs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace benchmark {
class State;
}
namespace engine {
class GameObject;
}
namespace engine::script {
class TypeRegistry;
}
namespace Battle {
class BattleAgent;
class RangeWeapon;
class Unit;
class UnitMgr;
}  // namespace Battle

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
/// The same with breaks: an iteration for which `isBreak` answers true runs `pause` untimed and uncounted in
/// place of a frame (a put-back, a sample).
void CountedFrames(benchmark::State& state, const std::function<void()>& frame,
                   const std::function<bool()>& isBreak, const std::function<void()>& pause);

/// Makes `json` (shaped like the tables' dump: {"Common": {...}, "Enemy": [...]}) the configuration file.
void UseTables(std::string_view json);
/// Makes the tables of a source folder (one JSON file a table, as content/tables) the configuration file;
/// false when they do not read.
bool UseTableSources(const std::filesystem::path& folder);

/// A battle's ground and root: a `size` × `size` slab of "Ground" whose top is at 0, with its navigation mesh
/// built (`navigable` false when it did not build), and the root object with the battle agent (no damage
/// numbers), the challenge spawner, the timer and the unit registry (checking damage).
struct BattleField {
    engine::GameObject* root = nullptr;
    Battle::BattleAgent* agent = nullptr;
    Battle::UnitMgr* mgr = nullptr;
    bool navigable = false;
};
BattleField MakeBattleField(float size);
/// A gun object named `name` under `parent` with its numbers: `speed` for its bullets, one round.
engine::GameObject* GunObject(engine::GameObject& parent, const char* name, float speed);
/// Makes `w` a gun whose bullets fly on through the crowd (they stop only at the ground) and never expire,
/// aimed at land units, with one muzzle of its own.
void EndlessBullets(Battle::RangeWeapon& w);
/// Registers `u` as an enemy that hits for `damage`, its weapons' numbers reset and their ammunition full.
void Enlist(Battle::UnitMgr& mgr, Battle::Unit& u, double damage);

/// The engine's, the UI's and the battle's script types, with the by-name component factory.
void RegisterBattle(engine::script::TypeRegistry& reg);

}  // namespace bench
