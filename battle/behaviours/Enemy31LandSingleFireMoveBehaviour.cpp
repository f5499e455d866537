/*
 * Narrows the enable step's melee test, so with another kind of first weapon meleeWeapon stays
 * empty.
 */
#include "battle/behaviours/Enemy31LandSingleFireMoveBehaviour.h"

#include "battle/weapons/Enemy31MeleeWeapon.h"

namespace Battle {

bool Enemy31LandSingleFireMoveBehaviour::IsOwnMelee(const Weapon& w) const {
    return dynamic_cast<const Enemy31MeleeWeapon*>(&w) != nullptr;
}

}  // namespace Battle
