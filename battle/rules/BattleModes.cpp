/*
 * Reads the mode from the live spawner at each call, so nothing is cached.
 */
#include "battle/rules/BattleModes.h"

#include "battle/waves/Spawner.h"

namespace Battle::BattleModes {

BattleMode Current() {
    const Spawner* spawner = Spawner::Instance();
    return spawner ? spawner->battleMode : BattleMode::Idle;
}

}  // namespace Battle::BattleModes
