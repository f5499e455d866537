// The rising rocket: it climbs to a point 5 units above its muzzle (tilted at random by up to about 23°),
// then turns toward its target at a growing rate of at most 6 radians per second.
#pragma once

#include "battle/projectiles/SteeringProjectile.h"

namespace Battle {

class HomingProjectile : public SteeringProjectile {
public:
    static constexpr const char* kTypeName = "Battle.HomingProjectile";
    static constexpr const char* kBulletTypeName = "Homing";

    /// Still climbing toward upPosition.
    bool flyUp = true;
    /// The climb point.
    engine::Vector3 upPosition;

    /// World units from the muzzle to the climb point, and the largest sideways share of its direction.
    static constexpr float kClimb = 5;
    static constexpr float kClimbTilt = 0.3f;

    /// The base launch, speed and turn rate; the climb point drawn (x, then z share); facing and flying
    /// straight up at speed.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// Gives up when the target is gone; aims at the climb point until within three frames of it, then at
    /// the target's aim point; one frame of steering.
    void Fly() override;
};

}  // namespace Battle
