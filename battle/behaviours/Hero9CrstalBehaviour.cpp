/*
 * Repeats the fire step after the tower's frame; without a buff manager the turret counts as not
 * held.
 */
#include "battle/behaviours/Hero9CrstalBehaviour.h"

#include "battle/buffs/BuffMgr.h"

namespace Battle {

void Hero9CrstalBehaviour::Update_Behaviour() {
    TowerInFireBehaviour::Update_Behaviour();
    const BuffMgr* buffs = m_buffMgr.Get();
    if (!buffs || !buffs->CheckIsInDiff()) DoFire();
}

}  // namespace Battle
