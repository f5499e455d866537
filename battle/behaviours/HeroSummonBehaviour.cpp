/*
 * Handles the pull before the hold test, so a held hero is still pulled, then lets the base
 * class's scan work the weapon kept in curWeapon.
 */
#include "battle/behaviours/HeroSummonBehaviour.h"

#include "battle/weapons/Weapon.h"

namespace Battle {

void HeroSummonBehaviour::OnEnable_Behaviour() {
    curWeapon = nullptr;
}

void HeroSummonBehaviour::Update_Behaviour() {
    DoBlackHoreAction();
    if (HeldInPlace(false)) return;
    UpdateHeroSummon();
}

bool HeroSummonBehaviour::UpdateHeroSummon() {
    return ScanWeapons(curWeapon, {.clearFiring = false, .stopAgent = AgentUse::None});
}

}  // namespace Battle
