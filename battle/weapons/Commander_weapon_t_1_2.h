// The commander gun whose bullet hits may stun (the host's Attr.hitStunRate) for 1 s.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Commander_weapon_t_1_2 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_1_2";

    using RangeWeapon::OnBulletHit;
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;

    /// Seconds of the stun.
    static constexpr float kStunTime = 1;
};

}  // namespace Battle
