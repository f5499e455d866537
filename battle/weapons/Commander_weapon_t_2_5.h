// The commander trap thrower: its trap burns harder the more targets stand near the impact (burnDamageAdd
// per unit within trapRange).
#pragma once

#include "battle/weapons/TrapWeapon.h"

namespace Battle {

class Commander_weapon_t_2_5 : public TrapWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_2_5";

    using RangeWeapon::OnBulletHit;
    /// The plain ranged hit, then the trap scaled by the crowd: none when the host is dead, the hit object is
    /// a force field, no trap is named or no "Ground" lies below the point.
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;
};

}  // namespace Battle
