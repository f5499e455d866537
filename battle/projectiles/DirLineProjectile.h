// The flat blade of the hero's sweeping weapon: it flies straight through everything and damages each unit
// that comes within its radius once per flight. It lives as long as the hero's first skill argument says.
#pragma once

#include <memory>
#include <vector>

#include "battle/projectiles/LineProjectile.h"

namespace Battle {

class DirLineProjectile : public LineProjectile {
public:
    static constexpr const char* kTypeName = "Battle.DirLineProjectile";

    /// The units this blade has damaged in this flight.
    std::vector<std::shared_ptr<UnitId>> targets;
    /// World units around the blade: the weapon's raduis.
    float raduis = 0;

    /// The straight bullet's launch, then the weapon's radius and the host's skill1Args[0] as lifetime. A
    /// weapon that is not a blade weapon (IBladeWeapon), or a host without hero skill arguments, cannot
    /// launch it: written once, and the blade goes back to the pool.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;

protected:
    /// The clock (at the end the object goes straight to the pool), the straight move, then every unit of
    /// the weapon's side and tags within raduis that it has not damaged yet, in the order found.
    void Update() override;
};

}  // namespace Battle
