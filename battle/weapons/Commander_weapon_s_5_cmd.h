// The commander blade: the melee weapon's blow without its blast, followed by a fan-shaped splash from the
// host over the units behind the target as it faces (for a target facing the host: the host-to-target
// direction and beyond), within m_fanAngle of that direction and m_fanRadius of the host.
#pragma once

#include <memory>

#include "battle/weapons/MeleeWeapon.h"

namespace Battle {
class Unit;
}

namespace weapons {

class Commander_weapon_s_5_cmd : public Battle::MeleeWeapon {
public:
    static constexpr const char* kTypeName = "Commander_weapon_s_5_cmd";

    /// Half the fan's opening, degrees. Default 10.
    float m_fanAngle = 10;
    /// Reach of the fan from the host. Default 3.
    float m_fanRadius = 3;
    /// The fan's edges at the last blow: the target's facing turned by −m_fanAngle and +m_fanAngle.
    engine::Vector3 m_fanLeft;
    engine::Vector3 m_fanRight;

    /// The melee blow (damage and knock-back) on every unit of the fan around the target; the target takes
    /// a second one when it lies in the fan.
    void FindFanTargets(Battle::Unit& target);

protected:
    void Strike(const std::shared_ptr<Battle::UnitId>& blow) override { DamageTarget(blow); }
    void AfterStrike(const std::shared_ptr<Battle::UnitId>& blow) override;
};

}  // namespace weapons
