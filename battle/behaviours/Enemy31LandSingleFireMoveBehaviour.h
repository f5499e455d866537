// The walker of the sector-slashing enemy: the common walking enemy whose melee weapon is an
// Enemy31MeleeWeapon.
#pragma once

#include "battle/behaviours/GroundEnemyBehaviour.h"

namespace Battle {

class Enemy31LandSingleFireMoveBehaviour : public GroundEnemyBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Enemy31LandSingleFireMoveBehaviour";

protected:
    bool IsOwnMelee(const Weapon& w) const override;
    const char* MeleeKindName() const override { return "Battle.Enemy31MeleeWeapon"; }
};

}  // namespace Battle
