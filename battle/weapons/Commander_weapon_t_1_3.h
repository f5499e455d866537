// The commander gun whose firing may start with a fury (the host's Attr.furyRate): attack speed 3 for 3 s,
// unless as strong a one already runs.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Commander_weapon_t_1_3 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Commander_weapon_t_1_3";

    /// The fury roll, then the ranged weapon's start.
    void StartFire() override;

    static constexpr float kFury = 3;
    static constexpr float kFuryTime = 3;
};

}  // namespace Battle
