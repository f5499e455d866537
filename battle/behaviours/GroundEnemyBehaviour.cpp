/*
 * Decides each frame whether a walking enemy fights or walks. Enabling sets the weapon fields
 * according to m_isFar; the update then runs the ranged scan or the melee chase, and walks only
 * when that answers false. The scan, chase and walk themselves come from the base class.
 */
#include "battle/behaviours/GroundEnemyBehaviour.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/MeleeWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"

namespace Battle {

void GroundEnemyBehaviour::Awake_Behaviour() {
    anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
}

bool GroundEnemyBehaviour::IsOwnMelee(const Weapon& w) const {
    return dynamic_cast<const MeleeWeapon*>(&w) != nullptr;
}

void GroundEnemyBehaviour::OnEnable() {
    const Unit* host = m_host.Get();
    Weapon* first = host && !host->weapons.empty() ? host->weapons.front().Get() : nullptr;
    if (m_isFar) {
        // Cleared so that a unit enabled again does not resume with its earlier weapon.
        curWeapon = nullptr;
        if (!first) WarnUnitOnce(kWarnNoWeapon, "fights at range but has no weapon: it only walks");
        return;
    }
    curWeapon = first;
    // The downcast is unchecked, so an IsOwnMelee override may accept only types derived from
    // MeleeBase.
    meleeWeapon = first && IsOwnMelee(*first) ? static_cast<MeleeBase*>(first) : nullptr;
    // Both weapon fields are already set here; a unit that does not fight in melee skips just the
    // warnings.
    if (!FightsInMelee()) return;
    if (!first)
        WarnUnitOnce(kWarnNoWeapon, "fights in melee but has no weapon: it only walks");
    else if (meleeWeapon.IsNull())
        WarnUnitOnce(kWarnNoMelee, std::string("fights in melee but its first weapon is not a ") +
                                       MeleeKindName() + ": it only walks");
    else if (!first->GetComponent<WeaponAttr>())
        WarnUnitOnce(kWarnNoNumbers,
                     "fights in melee but its first weapon has no WeaponAttr: it never "
                     "turns on the shield unit");
}

void GroundEnemyBehaviour::Update_Behaviour() {
    DoHitBackAction();
    DoBlackHoreAction();
    WhileHeldToo();
    // Tested after the push and pull, so a stunned unit is still displaced.
    if (HeldInPlace()) return;
    const bool busy = m_isFar ? CheckFarFire() : CheckMeleeFire();
    if (!busy) CheckMove();
}

bool GroundEnemyBehaviour::CheckFarFire() {
    return ScanWeapons(curWeapon, {});
}

bool GroundEnemyBehaviour::CheckMeleeFire() {
    MeleeBase* melee = meleeWeapon.Get();
    Weapon* current = curWeapon.Get();
    // Answering false lets the update walk the unit when either weapon is missing.
    if (!melee || !current) return false;
    return ChaseInMelee(*melee, *current, anim.Get(), {});
}

void GroundEnemyBehaviour::CheckMove() {
    WalkToGoal(anim.Get(), {.stopDist = m_stopDist});
}

bool GroundEnemyBehaviour::ForceAttackShield() {
    return AssaultShield(anim.Get(), {});
}

}  // namespace Battle
