// The missile: it leaves along its muzzle and turns toward its target at a growing rate of at most 4 radians
// per second.
#pragma once

#include "battle/projectiles/SteeringProjectile.h"

namespace Battle {

class MissileProjectile : public SteeringProjectile {
public:
    static constexpr const char* kTypeName = "Battle.MissileProjectile";
    static constexpr const char* kBulletTypeName = "Missile";

    MissileProjectile() { maxRotateSpeed = 4; }

    /// The base launch (muzzle direction and velocity kept), speed and turn rate.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// Gives up when the target is gone; otherwise one frame of steering at its aim point.
    void Fly() override;
};

}  // namespace Battle
