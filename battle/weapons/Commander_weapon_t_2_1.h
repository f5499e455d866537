// The commander lob that may fire a second bullet (the host's Attr.doubleBulletRate) 1 unit above the
// first; its bullets never take the elite bullet size.
#pragma once

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class Commander_weapon_t_2_1 : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_2_1";

    /// One or two bullets from the muzzle, the second raised by 1.
    void SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) override;
};

}  // namespace Battle
