/*
 * Applies the pull each frame, then scans the weapons and fires, unless the unit is held in place.
 */
#include "battle/behaviours/SingleFireBehaviour.h"

#include "battle/weapons/Weapon.h"

namespace Battle {

void SingleFireBehaviour::Awake_Behaviour() {
    curWeapon = nullptr;
}

void SingleFireBehaviour::Update_Behaviour() {
    DoBlackHoreAction();
    if (HeldInPlace()) return;
    DoSelf();
}

bool SingleFireBehaviour::DoSelf() {
    return ScanWeapons(curWeapon, {});
}

}  // namespace Battle
