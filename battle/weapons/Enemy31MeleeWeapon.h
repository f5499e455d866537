// The sector slash of the enemy 31 kind: the melee steps (MeleeBase), except that its blow strikes every
// friendly unit in a narrow cone toward the target instead of the target alone.
#pragma once

#include "battle/weapons/MeleeBase.h"
#include "engine/math/Vector.h"

namespace Battle {

class Enemy31MeleeWeapon : public MeleeBase {
public:
    static constexpr const char* kTypeName = "Battle.Enemy31MeleeWeapon";

    /// Length of the cone. Default 4.
    float damageRange = 4;
    /// Half-width of the cone in degrees, to either side of the host-to-target direction. Default 10.
    float Degree = 10;

    /// DamageTarget on every registered friend strictly inside the cone (angle below Degree, horizontal
    /// distance below damageRange), whatever the weapon's target side and tags. Nothing without a target.
    void DamageSectorEnemy();
    /// The unsigned angle in degrees between two vectors; 0 when either is (nearly) zero.
    static float GetAngle(engine::Vector3 from, engine::Vector3 to);

protected:
    void Strike(const std::shared_ptr<UnitId>& blow) override;
};

}  // namespace Battle
