// Numbers of the hero 8 turret skill: how many hand turrets fire.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class Hero8AllHandWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.Hero8AllHandWeaponAttr";

    int initWeaaponCount = 0;
    int weaponCount = 0;

    void Reset() override {
        WeaponAttr::Reset();
        weaponCount = initWeaaponCount;
    }
};

}  // namespace Battle
