// Numbers of trap weapons: lifetime, radius and damage factor of the burning trap; burnDamageAdd is a
// commander bonus per unit in range.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class TrapWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.TrapWeaponAttr";

    float initTrapTime = 0;
    float initTrapRange = 0;
    float initTrapDamage = 0;
    /// Seconds the trap lasts.
    float trapTime = 0;
    float trapRange = 0;
    float trapDamage = 0;
    float burnDamageAdd = 0;

    void Reset() override {
        WeaponAttr::Reset();
        trapTime = initTrapTime;
        trapRange = initTrapRange;
        trapDamage = initTrapDamage;
        burnDamageAdd = 0;
    }
};

}  // namespace Battle
