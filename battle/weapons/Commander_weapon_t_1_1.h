// The commander lob whose ray hits are the ranged weapon's, with no projectile passed on.
#pragma once

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class Commander_weapon_t_1_1 : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_1_1";

    using RangeWeapon::OnBulletHit;
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;
};

}  // namespace Battle
