// The poison lob: the bullet object is itself an enemy unit (the poison-lobbing weapon has the spawner bring
// it), so defenders can shoot it down in flight. It ends through the unit registry, as an enemy dies.
#pragma once

#include "battle/projectiles/ParabolaProjectile.h"

namespace Battle {

class PoisonParabolaProjectile : public ParabolaProjectile {
public:
    static constexpr const char* kTypeName = "Battle.PoisonParabolaProjectile";
    static constexpr const char* kBulletTypeName = "Poison";

    /// The lob's launch, then the bullet's unit registered as an enemy unless the registry lists it already.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// The registry removes it as a dying enemy (gold, death, effect, sound, the death notice); nothing when
    /// it is no longer registered. Without a registry it goes back to the pool as a plain bullet.
    void DespawnSelf() override;
};

}  // namespace Battle
