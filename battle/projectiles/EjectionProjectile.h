// The chain bullet: launched from a unit that was hit, it chases the next unit, strikes it on arrival and
// bounces on to a further one until its count is used up, never to a unit already in the chain.
#pragma once

#include <memory>
#include <vector>

#include "battle/projectiles/Projectile.h"

namespace Battle {

class EjectionProjectile : public Projectile {
public:
    static constexpr const char* kTypeName = "Battle.EjectionProjectile";

    /// Hits left in the chain.
    int ejectionCount = 0;
    /// The aim point of the unit flown at (the target).
    engine::Vector3 targetPos;
    /// The units already in the chain.
    std::vector<std::shared_ptr<UnitId>> targets;

    /// The base launch; the chain emptied.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// The chain: its count, the unit it starts from and the first unit it flies at (facing it).
    void Set(std::shared_ptr<UnitId> startTarget, std::shared_ptr<UnitId> next, int ejectCount);
    /// Gone target: back to the pool. Otherwise toward its aim point; on arrival the weapon's HitTarget, one
    /// count less, and the next unit of the weapon's search around the point that is not in the chain, or
    /// back to the pool.
    void Fly() override;

protected:
    /// The flight only: no clock, no lifetime, no ray.
    void Update() override { Fly(); }
};

}  // namespace Battle
