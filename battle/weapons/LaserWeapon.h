// The chain laser: one strike per firing along a chain of units, every link dealing its damage at the start;
// while the firing lasts the beams follow the moving units, and at its end they go back to the pool.
#pragma once

#include "battle/weapons/ChainLaserBase.h"

namespace Battle {

class LaserWeapon : public ChainLaserBase {
public:
    static constexpr const char* kTypeName = "Battle.LaserWeapon";

    /// The beam's start, then the chain: the muzzle to the target, then up to the host's bounceCount links
    /// on; each listed unit takes LinkRate × the host's Damage and an impact (1 s); the cooldown starts and
    /// the beam time is emptied.
    void StartFire() override;
    /// The links drawn between their moving ends; the firing stops after fireDuration.
    void Fire() override;
    /// Off, every link's beam back to the pool, the chain emptied. No stand clip; the inherited beam and
    /// impact are not touched.
    void StopFire() override;

protected:
    /// Ends the start of a firing: the cooldown from now, the beam time at 0.
    void EndStrike();
};

}  // namespace Battle
