// The stun weapon: instead of a projectile it releases a ground wave (WaveBullet) that rolls level from the
// ground below the weapon toward the target, damaging and knocking back what it touches.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class StunWeapon : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.StunWeapon";

    /// The wave from pool `bullet` at ground level below the weapon (not at the muzzle), with `rotate`,
    /// heading level toward the target at bulletSpeed; it knocks back as hitBack says. The bullet-type
    /// registry plays no part.
    void SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) override;
};

}  // namespace Battle
