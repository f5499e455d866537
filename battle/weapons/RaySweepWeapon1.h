// A hero's sweep: the beam crosses its target at right angles to the line from the middle of the field, over
// a length equal to the beam time it had left, and each hit deals the hero's first skill value.
#pragma once

#include "battle/weapons/RaySweepWeapon.h"

namespace Battle {

class RaySweepWeapon1 : public RaySweepWeapon {
public:
    static constexpr const char* kTypeName = "Battle.RaySweepWeapon1";

    /// From P + s × h to P − s × h, with P the target's position, s the horizontal direction across the line
    /// from the origin to P and h half the beam time left; the beam time becomes maxAmmo / sweepSpeed (a
    /// speed that is not positive counts as 1, written once).
    void StartSweep() override;
    /// skill1Args[0] of the host's HeroAttr (none without it, written once).
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

private:
    enum : uint32_t { kWarnNoSkillArgs = 1u << 19 };
};

}  // namespace Battle
