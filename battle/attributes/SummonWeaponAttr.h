// Numbers of summoning weapons: hit points and lifetime of each summon, how many, and the share of the host's
// numbers they inherit.
#pragma once

#include "battle/attributes/WeaponAttr.h"

namespace Battle {

class SummonWeaponAttr : public WeaponAttr {
public:
    static constexpr const char* kTypeName = "Battle.SummonWeaponAttr";

    float initHealth = 0;
    float initDuration = 0;
    int initSummonCount = 0;
    float initHealthDamageRate = 0;
    float health = 0;
    /// Seconds a summon lives.
    float duration = 0;
    int summonCount = 0;
    float healthDamageRate = 0;

    void Reset() override {
        WeaponAttr::Reset();
        health = initHealth;
        duration = initDuration;
        summonCount = initSummonCount;
        healthDamageRate = initHealthDamageRate;
        fireRate = initFireRate;
    }
};

}  // namespace Battle
