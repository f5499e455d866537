// Numbers of the hero 7 dash chain: hide length, critical buff and number of jumps.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class WuDiZhanWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.WuDiZhanWeaponAttr";

    float initHideDuration = 0;
    float initCritRate = 0;
    int initBounceCount = 0;
    /// Seconds.
    float hideDuration = 0;
    float critRate = 0;
    int bounceCount = 0;

    void Reset() override {
        WeaponAttr::Reset();
        hideDuration = initHideDuration;
        critRate = initCritRate;
        bounceCount = initBounceCount;
    }
};

}  // namespace Battle
