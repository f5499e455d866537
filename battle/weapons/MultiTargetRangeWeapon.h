// The ranged weapon whose every bullet of a volley gets a target of its own, freshly found: steering bullets
// then spread over the units in range.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class MultiTargetRangeWeapon : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.MultiTargetRangeWeapon";

    /// The ranged validity test and autoFindTarget, then always a new search within range of the host (the
    /// current target is never simply kept): whether one was found.
    bool CanFire() override;
    using RangeWeapon::Fire;
    /// A volley on the fire rate alone, no action moment and no check of the target's life; the firing ends
    /// after fireDuration.
    void Fire() override;
    /// One volley: per bullet a fresh search near the weapon (else the current target), all bullets aimed at
    /// the current target's position (at the found unit's when there is no live current target), each
    /// launched at its own unit. Without any unit the volley stops there; the magazine still drops by
    /// bulletCount.
    void FireTargets();
};

}  // namespace Battle
