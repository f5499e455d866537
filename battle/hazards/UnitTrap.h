// The burning-ground patch that trap and commander weapons plant where their shot lands: a registered unit
// of the planter's side that burns the other side's ground units within its radius once a second, then
// leaves the registry when its time is up.
#pragma once

#include <memory>

#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"

namespace Battle {

class UnitTrap : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.UnitTrap";

    /// The planter's side, taken from the planter at Set; the other side is burnt.
    UnitTeam targetTeam = UnitTeam::None;
    /// Lifetime, seconds.
    float effectTime = 0;
    /// Radius (horizontal), also the horizontal scale of the patch.
    float effectRange = 0;
    /// Damage of each tick.
    float effectDamage = 0;
    /// Seconds gathered toward the next tick (the remainder carries over).
    float m_timeInterval = 0;
    /// Seconds since Set.
    float m_timeEffect = 0;
    /// Seconds between ticks. Default 1.
    float m_updateInterval = 1;
    /// The patch has finished; a pooled patch stays idle until its next Set.
    bool m_haveSpawn = false;
    /// The ticks show as burn damage. Default true.
    bool m_isBurn = true;
    /// The planter; its unit is the attacker of every tick, even once the handle reads dead.
    std::shared_ptr<UnitId> m_host;

    /// Arms the patch right after the planting weapon spawned and registered it.
    void Set(std::shared_ptr<UnitId> host, float efTime, float range, float damage);

protected:
    /// At most one tick per frame; the patch leaves the registry (with its death notice) once its time is up.
    void Update() override;

private:
    void Tick();
    void Finish();
};

}  // namespace Battle
