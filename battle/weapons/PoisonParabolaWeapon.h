// The poison thrower: each "bullet" it lobs is enemy 1030, brought by the spawner like any enemy (so the
// defenders can shoot it down), carrying the weapon's projectile kind.
#pragma once

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class PoisonParabolaWeapon : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.PoisonParabolaWeapon";

    /// The enemy definition of the poison lob.
    static constexpr int kPoisonEnemyId = 1030;

    /// The poison lob: the kind a template without bulletTypeStr still needs, since its bullet is a unit.
    const BulletKind& DefaultBulletType() const override;
    /// Asks the spawner for enemy 1030 at the muzzle (the rotation is not used); when it arrives it gets the
    /// weapon's projectile kind, launched at the target of the moment of firing.
    void SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) override;

    enum : uint32_t { kWarnNoSpawner = 1u << 16 };
};

}  // namespace Battle
