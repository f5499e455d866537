// The hop bullet: it flies at a unit, scores a hop there through the weapon, and jumps on to the next unit
// near that point, at most jumpCount units in all and never twice the same one in a flight.
#pragma once

#include <memory>
#include <vector>

#include "battle/projectiles/Projectile.h"

namespace Battle {

class SpringProjectile : public Projectile {
public:
    static constexpr const char* kTypeName = "Battle.SpringProjectile";

    /// Hops left.
    int jumpCount = 0;
    /// The aim point of the unit flown at; a dead target keeps its last one.
    engine::Vector3 targetPosition;
    /// The units this bullet has flown at in this flight.
    std::vector<std::shared_ptr<UnitId>> targets;

    /// The base launch, then the flight at `target` with `jumpCount` hops.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target, int jumpCount);
    /// Launched through the plain path (a weapon that names no count): one hop.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// Toward the target's aim point; on arrival the weapon's hop (OnBulletHit at the point: a miss for a
    /// dead target), one hop less, and the next unit of the weapon's search around the point that it has
    /// not flown at, or back to the pool.
    void Fly() override;

protected:
    /// The clock, then the flight; no ray.
    void Update() override;
};

}  // namespace Battle
