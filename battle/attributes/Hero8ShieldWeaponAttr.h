// Numbers of the hero 8 shield: the buff's length and the share of each blow reflected on the attacker.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class Hero8ShieldWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.Hero8ShieldWeaponAttr";

    float initDuration = 0;
    float initRebounce = 0;
    /// Seconds the shield lasts.
    float duration = 0;
    /// Share of a blow reflected on the attacker.
    float rebounce = 0;

    void Reset() override {
        WeaponAttr::Reset();
        duration = initDuration;
        rebounce = initRebounce;
    }
};

}  // namespace Battle
