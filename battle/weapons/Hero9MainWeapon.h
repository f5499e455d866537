// Hero 9's main gun: an ordinary ranged weapon whose bullet hits may set off the inspired area strike.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Hero9MainWeapon : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero9MainWeapon";

    /// The plain weapon's: valid and a target kept or found.
    bool CanFire() override { return Weapon::CanFire(); }
    using RangeWeapon::OnBulletHit;
    /// The ranged hit, then the inspired strike around the hero when the unit hit still lives.
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;
};

}  // namespace Battle
