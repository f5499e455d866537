// The commander's chain laser: a chain of beams kept alive while it fires. Links whose end unit died are cut,
// the chain is topped up again, every beam is redrawn between its ends, and once per fire interval every unit
// of the chain takes damage (the first at the full rate, the others at the bounce rate).
#pragma once

#include "battle/weapons/ChainLaserBase.h"

namespace Battle {

class Commander_weapon_t_1_6 : public ChainLaserBase {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_1_6";

    /// The beam's start, then the chain from the muzzle through the target and up to bounceCount links on;
    /// the first damage tick comes one fireRate later.
    void StartFire() override;
    /// Stops when the target is gone or the aim is lost; otherwise cut, top up, draw, the damage tick and the
    /// beam time (running out starts the reload but does not stop the chain).
    void Fire() override;
    /// Off, every link's beam back to the pool, the chain emptied, then the beam's stop.
    void StopFire() override;
};

}  // namespace Battle
