// One admitted status effect on one unit, owned by the unit's buff manager: up to three actions bound by
// its type (start, end, and a tick repeated on the battle timer wheel).
#pragma once

#include <functional>
#include <memory>

#include "battle/buffs/BuffArgs.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Battle {

class Attr;
class BuffMgr;
class Unit;
class UnitView;

class Buff : public std::enable_shared_from_this<Buff> {
public:
    virtual ~Buff() = default;

    /// The request that made the buff, read by the actions each time they run (scripts: buffArgs).
    std::shared_ptr<BuffArgs> args;
    /// The start, end and tick actions bound by Init; each may be empty.
    std::function<void()> OnCreate, OnEnd, OnTimer;
    /// The game time at which the buff is due to end, set at admission (an aura refresh leaves it).
    float endTime = 0;
    /// The running end timer, replaced when an aura refresh restarts it.
    engine::RoutineHandle endRoutine;
    /// Not owned: it may die or go back to its pool while the buff lives.
    engine::Ref<Unit> caster;
    engine::Ref<BuffMgr> mgr;
    /// Admitted as an aura (refreshed by the same caster's repeated requests).
    bool isAura = false;
    /// Set from Destroy on; a dead buff does nothing more.
    bool isDead = false;
    /// The tower configuration id counted for a Poison or Burning buff at its start (0 when none), so the
    /// count is given back even when the caster is gone or recycled by then.
    int towerCfgId = 0;

    BuffType type() const { return args ? args->type : BuffType{}; }

    /// Records the request, the manager and the caster, binds the actions of the request's type, runs
    /// Create and, for the ticking types, the first tick at once. Called by BuffMgr.AddBuff before the buff
    /// is listed.
    void Init(BuffMgr* buffMgr, std::shared_ptr<BuffArgs> buffArgs, Unit* caster);
    /// isDead = false, then the start action.
    virtual void Create();
    /// isDead = true, then the end action. The manager calls it after the buff has left the list.
    virtual void Destroy();

private:
    void Bind();
    void Tick();
    void ScheduleTick();
    void HealTick();
    void BurnTick();
    void StopUnit();
    void ResumeUnit(bool thawed);

    // Taken once by Init and shared by the actions.
    engine::Ref<UnitView> unitView;
    engine::Ref<Attr> attr;
    engine::Ref<Unit> unit;
};

}  // namespace Battle
