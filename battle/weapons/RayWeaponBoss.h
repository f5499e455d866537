// A boss's beam: a muzzle flash when it starts, and no target kept when it stops, so every CanFire searches
// afresh.
#pragma once

#include <string>

#include "battle/weapons/RayWeapon.h"

namespace Battle {

class RayWeaponBoss : public RayWeapon {
public:
    static constexpr const char* kTypeName = "Battle.RayWeaponBoss";

    /// Pool name of the muzzle flash (template); empty shows none.
    std::string fireEffect;

    /// The beam's start, then the flash at the first muzzle (not forced).
    void StartFire() override;
    /// The beam's stop, and the target forgotten.
    void StopFire() override;
};

}  // namespace Battle
