// Numbers of the hero 9 inspiration skill: range bonus, buff length and chance of the inspired area hit.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class XinLingQiShiWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.XinLingQiShiWeaponAttr";

    float initRangeAddition = 0;
    float initDuration = 0;
    float initBombRate = 0;
    float rangeAddition = 0;
    /// Seconds.
    float duration = 0;
    float bombRate = 0;

    void Reset() override {
        WeaponAttr::Reset();
        rangeAddition = initRangeAddition;
        duration = initDuration;
        bombRate = initBombRate;
    }
};

}  // namespace Battle
