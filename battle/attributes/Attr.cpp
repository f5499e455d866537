/*
 * Restores a unit's combat modifiers and changes its movement speed, passing each speed change on
 * to the navigation agent.
 */
#include "battle/attributes/Attr.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

// attack and speed return to 1 because they are factors; the bonuses return to 0.
void Attr::Reset() {
    attack = 1;
    speed = 1;
    taunt = 0;
    vulnerable = 0;
    defendHitBack = 0;
    originSpeed = 0;
    activeCommander = false;
    doubleBulletRate = 0;
    airDamage = 0;
    shieldDamage = 0;
    critRate = 0;
    critDamage = 0;
    bounceCount = 0;
    iceDefendTime = 0;
    machineDamage = 0;
    corpsDamage = 0;
    moveSpeed = 0;
    damageReduce = 0;
    recoverHpRate = 0;
    recoverRate = 0;
    poisonDamageRate = 0;
    bounceDamageRate = 0;
    stealHpRate = 0;
    burnDamageRate = 0;
    hitStunRate = 0;
    furyRate = 0;
    ceateTrapRate = 0;
    iceExtraDamage = 0;
    comboRate = 0;
    hitCombo = false;
}

void Attr::SyncAgentSpeed() {
    if (auto* agent = GetComponent<engine::NavMeshAgent>()) agent->SetSpeed(std::max(moveSpeed, 0.f));
}

void Attr::SetOriginSpeed(float value) {
    originSpeed = value;
    moveSpeed = value;
    SyncAgentSpeed();
}

// moveSpeed itself is not clamped, so opposite changes cancel: 3 - 5 gives -2 and a standing
// agent, then + 5 restores 3.
void Attr::ChgSpeed(float value) {
    moveSpeed += value;
    SyncAgentSpeed();
}

}  // namespace Battle
