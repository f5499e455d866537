// The instant beam: at launch one ray from the weapon's first muzzle finds what the beam strikes, the hit
// goes to the weapon at once, and the beam object then only stays visible for its lifetime.
#pragma once

#include "battle/projectiles/Projectile.h"

namespace Battle {

class LineShineProjectile : public Projectile {
public:
    static constexpr const char* kTypeName = "Battle.LineShineProjectile";
    static constexpr const char* kBulletTypeName = "LineShine";

    /// World units the beam reaches.
    static constexpr float kReach = 500;

    /// The base launch, then the ray along the first muzzle against the bullet's mask: on a hit the beam's
    /// stretched particle renderer (when it has one) spans muzzle to hit point, and the weapon resolves the
    /// hit without a projectile. No hit: nothing more.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;

protected:
    /// The lifetime only: the beam neither moves nor tests again.
    void Update() override;
};

}  // namespace Battle
