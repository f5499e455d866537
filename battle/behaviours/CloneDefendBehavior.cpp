/*
 * Feeds the shared defence steps with the clone's single clip player and its own rules, holding
 * back while a buff keeps it in place.
 */
#include "battle/behaviours/CloneDefendBehavior.h"

#include <span>

#include "battle/attributes/DefendAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

void CloneDefendBehavior::Awake_Behaviour() {
    anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    FindDefence();
    host = m_host;
    navMeshAgent = m_navMeshAgent;
}

void CloneDefendBehavior::OnEnable_Behaviour() {
    ResetDefence(host.Get());
}

void CloneDefendBehavior::Update_Behaviour() {
    if (HeldAfterPushAndPull()) return;
    UpdateCloneDefend();
}

void CloneDefendBehavior::UpdateCloneDefend() {
    // The ranges are filled in only when AlertRanges answers true.
    float r1 = 0, r2 = 0;
    if (!AlertRanges(r1, r2)) return;
    // The negative homeAfter keeps DefendStep from calling Idle, so the clone just waits when no
    // weapon is usable.
    DefendStep(
        r1, r2, std::span(&anim, 1),
        {.skipShipTargets = true, .canAttackShip = canAttackShip, .dropWhenDone = false, .homeAfter = -1});
}

bool CloneDefendBehavior::MoveToAttackPointAndAim() {
    Weapon* w = curWeapon.Get();
    // Without a live target the answer is false, so DefendStep does not start a shot.
    return w && WalkAndAim(*w, std::span(&anim, 1), {.noTargetShortcut = false});
}

}  // namespace Battle
