/*
 * Counts heap allocations by replacing the program's global new and delete, and sets up the tables
 * and battle scenes that benchmarks run on. A counter object opens a shared gate and reads a
 * shared running total, and the frame loop wraps one such object around each frame. Tables from a
 * JSON text or a source folder take one path: they are serialised to bytes and served as the
 * configuration's source.
 */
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
#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/timer/Timer.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/RangeWeapon.h"
#include "battle/weapons/Weapon.h"
#include "config/format/Config.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"

namespace {
// Heap allocations are counted while at least one AllocationCount runs.
int g_counting = 0;
// Grows for the whole run and is not set back; each count is a difference from its own starting
// value, so counts may overlap.
std::size_t g_allocs = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocs;
    // malloc(0) may return null, which would pass for exhaustion here, so an empty request takes
    // one byte.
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
    // The destructor calls this again after an explicit stop; the flag keeps the gate from being
    // lowered twice.
    if (m_running) {
        m_running = false;
        --g_counting;
    }
    return g_allocs - m_start;
}

void CountedFrames(benchmark::State& state, const std::function<void()>& frame) {
    CountedFrames(state, frame, nullptr, nullptr);
}

void CountedFrames(benchmark::State& state, const std::function<void()>& frame,
                   const std::function<bool()>& isBreak, const std::function<void()>& pause) {
    // Breaks use up iterations too, so frames are counted apart: 100 iterations with 10 breaks and
    // 180 allocations give 180 / 90 = 2 per frame.
    std::size_t allocs = 0, frames = 0;
    for (auto _ : state) {
        if (isBreak && isBreak()) {
            state.PauseTiming();
            pause();
            state.ResumeTiming();
            continue;
        }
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
    // The lambda owns a copy of the bytes, so the caller's tables may go out of scope; it answers
    // every requested name with them.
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
    // A failed read leaves the earlier byte source and instance in place.
    if (cfg) UseConfig(*cfg);
    return cfg != nullptr;
}

BattleField MakeBattleField(float size) {
    BattleField f;
    engine::GameObject* ground = engine::GameObject::Create("ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    // The slab is 1 high, so a centre at -0.5 puts its top at 0. The mesh is built only after
    // position and size are set.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({size, 1, size});
    f.navigable = engine::NavSystem::Get()->BuildFromLoadedScenes();

    f.root = engine::GameObject::Create("BattleRoot");
    f.agent = f.root->AddComponent<Battle::BattleAgent>();
    f.agent->showDamage = false;
    f.root->AddComponent<Battle::Spawner>()->battleMode = Battle::BattleMode::Challenge;
    f.root->AddComponent<Battle::Timer>();
    f.mgr = f.root->AddComponent<Battle::UnitMgr>();
    f.mgr->checkDamage = true;
    return f;
}

engine::GameObject* GunObject(engine::GameObject& parent, const char* name, float speed) {
    engine::GameObject* go = engine::GameObject::Create(name, parent.transform());
    auto* numbers = go->AddComponent<Battle::WeaponAttr>();
    numbers->initBulletSpeed = speed;
    numbers->initMaxAmmo = 1;
    return go;
}

void EndlessBullets(Battle::RangeWeapon& w) {
    w.targetTag = Battle::UnitTag::Land;
    w.bulletLayerMask = engine::LayerMask::GetMask({"Ground"});
    w.bulletLifeTime = 1e9f;
    w.outters.emplace_back(engine::GameObject::Create("muzzle", w.transform())->transform());
}

void Enlist(Battle::UnitMgr& mgr, Battle::Unit& u, double damage) {
    // The unit's `cachedAttr` must already be set. Empty weapon references and weapons without a
    // `WeaponAttr` are passed over below.
    u.cachedAttr->damage = damage;
    for (const auto& ref : u.weapons)
        if (Battle::WeaponAttr* a = ref.Get() ? ref->GetComponent<Battle::WeaponAttr>() : nullptr) {
            a->Reset();
            a->ResetAmmo();
        }
    mgr.AddEnemy(&u);
}

void RegisterBattle(engine::script::TypeRegistry& reg) {
    engine::RegisterEngineTypes(reg);
    Battle::RegisterBattleTypes(reg);
    reg.InstallComponentFactory();
}

}  // namespace bench
