/*
 * Runs one defence step of the base class each frame and hands it this hero's single clip player;
 * the overrides for approaching a target and for going home use the same player. The gun mount is
 * the state handled here: its rest rotation is stored once at creation, then written back on
 * enable and when the second weapon takes over.
 */
#include "battle/behaviours/HeroDefendMixedWeaponBehaviour.h"

#include <span>

#include "battle/attributes/DefendAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Battle {

void HeroDefendMixedWeaponBehaviour::Awake_Behaviour() {
    anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    FindDefence();
    if (const engine::Transform* mount = m_rotateRoot.Get()) m_rest = mount->localRotation();
}

void HeroDefendMixedWeaponBehaviour::RestMount() {
    if (engine::Transform* mount = m_rotateRoot.Get()) mount->SetLocalRotation(m_rest);
}

void HeroDefendMixedWeaponBehaviour::OnEnable_Behaviour() {
    ResetDefence();
    RestMount();
}

void HeroDefendMixedWeaponBehaviour::Update_Behaviour() {
    if (HeldAfterPushAndPull()) return;
    DoSelf();
}

void HeroDefendMixedWeaponBehaviour::DoSelf() {
    float r1 = 0, r2 = 0;
    if (!AlertRanges(r1, r2)) return;
    // Read before the step, so that afterwards only a change from no weapon to weapons[1] turns
    // the mount back. A second weapon kept over many frames does not reset it again.
    const bool hadWeapon = !curWeapon.IsNull();
    DefendStep(r1, r2, std::span(&anim, 1), {.pick = Pick::AmmoFirst, .homeAfter = 5});
    // The second weapon fires from the body: the mount goes back to rest when it takes over.
    if (!hadWeapon && curWeapon.Get() && weapons.size() > 1 && curWeapon.Get() == weapons[1].Get())
        RestMount();
}

bool HeroDefendMixedWeaponBehaviour::MoveToAttackPointAndAim() {
    Weapon* w = curWeapon.Get();
    return w && WalkAndAim(*w, std::span(&anim, 1), {});
}

bool HeroDefendMixedWeaponBehaviour::GoHome() {
    WalkHome(std::span(&anim, 1), {.needsAgent = false});
    return false;
}

}  // namespace Battle
