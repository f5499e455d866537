// The falling bomb: whatever way its muzzle points, it drops straight down at the weapon's bullet speed while
// its nose swings down.
#pragma once

#include "battle/projectiles/LineProjectile.h"

namespace Battle {

class BombLineProjectile : public LineProjectile {
public:
    static constexpr const char* kTypeName = "Battle.BombLineProjectile";
    static constexpr const char* kBulletTypeName = "BombLine";

    /// Degrees per second the nose turns toward straight down.
    static constexpr float kNoseTurnSpeed = 80;

    /// The base launch, then the velocity straight down at bulletSpeed.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// The straight move, then the nose turned toward straight down by at most 80° × dt.
    void Fly() override;
};

}  // namespace Battle
