// Hit points of a battle unit. Enemies report every change to the battle agent (EnemyHpChange), so the
// scripts can show the wave's remaining strength.
#pragma once

#include "battle/units/BattleEnums.h"
#include "engine/core/Behaviour.h"

namespace Battle {

class Health : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Health";

    // What every hit reads and writes shares one cache line (bench/battle_damage).
    alignas(64) double maxHealth = 0;
    /// Held within [0, maxHealth] by ChangeHealth.
    double health = 0;
    /// Copied from the Unit's team each time the component is enabled; only Enemy changes its behaviour.
    UnitTeam team = UnitTeam::None;

    /// Adds `value` (negative for damage), clamped to [0, maxHealth]; `realValue` is the change made. True
    /// when the unit is at 0 afterwards, so a change of 0 at 0 hit points reports lethal again. A NaN value
    /// changes nothing (logged).
    bool ChangeHealth(float value, float& realValue) {
        // Inline: every hit makes one change or two.
        if (__builtin_isnan(value)) [[unlikely]]
            return IgnoreNaN(realValue);
        const double old = health;
        const double sum = old + static_cast<double>(value);
        const double now = sum < 0 ? 0.0 : (maxHealth < sum ? maxHealth : sum);
        health = now;
        realValue = static_cast<float>(now - old);
        if (team == UnitTeam::Enemy) Report(realValue);
        return now <= 0;
    }
    /// health = maxHealth × value clamped to [0, 1]; not reported.
    void SetHealthProportion(float value);
    /// maxHealth = health = value; not reported.
    void SetHealth(double value);
    /// Raising the maximum never raises health; lowering it below health cuts health down. Enemies report
    /// both the increase and the cut.
    void SetMaxHealth(double value);

    /// Deactivates the unit's object without the disable step's loss report: the revive hides a unit that
    /// lives on with the hit points it keeps, and reports them as a gain when it shows the unit again.
    void HideUnreported();

    // The enable and disable steps are script-visible, so they are public here.
    void OnEnable() override;
    void OnDisable() override;

private:
    void Report(double change) const;
    bool IgnoreNaN(float& realValue);

    bool m_hidingUnreported = false;
};

}  // namespace Battle
