/*
 * Supplies the ground hero's side of the shared defend step. DoDefend passes ranges and rules to
 * DefendStep, which calls back MoveToAttackPointAndAim for the approach and GoHome when idle.
 */
#include "battle/behaviours/HeroDefendBehaviour.h"

#include "battle/attributes/DefendAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"

namespace Battle {

void HeroDefendBehaviour::Awake_Behaviour() {
    anim = ActivePlayers(gameObject());
    FindDefence();
}

void HeroDefendBehaviour::OnEnable_Behaviour() {
    ResetDefence();
}

void HeroDefendBehaviour::Update_Behaviour() {
    if (HeldAfterPushAndPull()) return;
    DoDefend();
}

void HeroDefendBehaviour::DoDefend() {
    float r1 = 0, r2 = 0;
    if (!AlertRanges(r1, r2)) return;
    // Widens a local copy, so nothing accumulates over frames: 10 with expendRange 5 gives 15 each
    // time.
    if (BattleModes::kDefendersReachFurther.Has(BattleModes::Current())) r2 += expendRange;
    DefendStep(r1, r2, anim, {.canAttackShip = canAttackShip, .shipCountsAsNobody = true});
}

bool HeroDefendBehaviour::MoveToAttackPointAndAim() {
    Weapon* w = curWeapon.Get();
    // Without a weapon at work the answer is false, so nothing starts.
    return w && WalkAndAim(*w, anim, {});
}

bool HeroDefendBehaviour::GoHome() {
    WalkHome(anim, {});
    return false;
}

}  // namespace Battle
