// The commander lob whose hits may leave a burning patch (the host's Attr.ceateTrapRate) on the ground
// below: range 1, the host's damage every second for 5 s.
#pragma once

#include "battle/weapons/ParabolaWeapon.h"

#include <string>

namespace Battle {

class Commander_weapon_t_1_4 : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_1_4";

    /// Pool name of the trap object (template).
    std::string createTrap;

    using RangeWeapon::OnBulletHit;
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;

    static constexpr float kTrapTime = 5;
    static constexpr float kTrapRange = 1;
};

}  // namespace Battle
