// The elite griffin's gun: after each hit, the unit nearest to the hit object (usually the one hit) takes a
// bonus blow of twice the host's damage.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class EliteGriffinWeapon : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.EliteGriffinWeapon";

    using RangeWeapon::OnBulletHit;
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;

    /// Seconds the bonus blow's impact stays.
    static constexpr float kImpactTime = 2;
};

}  // namespace Battle
