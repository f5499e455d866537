// Numbers of the hero 9 protection skill: how many allies get the protection buff and for how long.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class GuangMingBiHuWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.GuangMingBiHuWeaponAttr";

    int initCount = 0;
    float initDuration = 0;
    int count = 0;
    /// Seconds.
    float duration = 0;

    void Reset() override {
        WeaponAttr::Reset();
        count = initCount;
        duration = initDuration;
    }
};

}  // namespace Battle
