// A skin of the chain laser: after the chain strike, one link to the main target only, with a heavy hit fixed
// for bosses and a share of the maximum health (plus the fixed part in some modes) for the others.
#pragma once

#include "battle/weapons/LaserWeapon.h"

namespace Battle {

class Skin15RayWeapon : public LaserWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Skin15RayWeapon";

    /// The fixed part of the heavy hit. Default 10000.
    float m_fixDamage = 10000;
    /// The share of the target's maximum health. Default 0.1.
    float m_maxHpPercent = 0.1f;

    /// The chain laser's strike, its chain replaced by one link to the target, then the heavy hit on a live
    /// target with hit points.
    void StartFire() override;
};

}  // namespace Battle
