/*
 * Tries the fury before the ranged start, so a buff won by the roll is given before
 * RangeWeapon::StartFire runs.
 */
#include "battle/weapons/Commander_weapon_t_1_3.h"

#include "battle/attributes/Attr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/CommanderRoll.h"
#include "engine/core/GameObject.h"

namespace Battle {

void Commander_weapon_t_1_3::StartFire() {
    Unit* h = host.Get();
    const Attr* a = attr.Get();
    if (h && a && Commander::Roll(a->furyRate)) {
        // A host without a BuffMgr gets no fury, and a running value of 3 or more is not renewed.
        const BuffMgr* buffs = h->GetComponent<BuffMgr>();
        if (buffs && buffs->GetMaxBuffValue(BuffType::AttackSpeed) < kFury)
            GiveBuff(*h, BuffType::AttackSpeed, kFuryTime, kFury);
    }
    RangeWeapon::StartFire();
}

}  // namespace Battle
