/*
 * Runs the pull, then the weapon scan each frame; being held skips only the scan, so curWeapon is
 * kept through a stun.
 */
#include "battle/behaviours/TowerInFireBehaviour.h"

#include "battle/weapons/Weapon.h"

namespace Battle {

void TowerInFireBehaviour::Awake_Behaviour() {
    curWeapon = nullptr;
}

void TowerInFireBehaviour::Update_Behaviour() {
    DoBlackHoreAction();
    if (HeldInPlace(false)) return;
    DoFire();
}

bool TowerInFireBehaviour::DoFire() {
    return ScanWeapons(curWeapon, {.clearFiring = false, .stopAgent = AgentUse::None, .recheckFiring = true});
}

}  // namespace Battle
