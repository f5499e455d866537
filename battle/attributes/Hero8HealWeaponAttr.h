// Numbers of the hero 8 heal skill: how many allies are healed at once.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class Hero8HealWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.Hero8HealWeaponAttr";

    int initWeaaponCount = 0;
    int weaponCount = 0;

    void Reset() override {
        WeaponAttr::Reset();
        weaponCount = initWeaaponCount;
    }
};

}  // namespace Battle
