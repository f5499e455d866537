/*
 * Counts down the start delay, then works all weapons each frame unless the hero is held.
 */
#include "battle/behaviours/Hero8Behavior.h"

#include "battle/buffs/BuffMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

void Hero8Behavior::OnEnable_Behaviour() {
    if (m_buffMgr.IsNull()) m_buffMgr = GetComponent<BuffMgr>();
    if (m_buffMgr.IsNull()) m_buffMgr = gameObject()->AddComponent<BuffMgr>();
}

void Hero8Behavior::Update_Behaviour() {
    waitTime -= engine::Time::deltaTime();
    // With 0.4 s frames, 1 falls to 0.6, 0.2 and -0.2, so the third frame acts.
    if (waitTime > 0) return;
    DoHitBackAction();
    DoBlackHoreAction();
    if (HeldInPlace()) return;
    WorkEveryWeapon();
}

}  // namespace Battle
