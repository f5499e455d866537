/*
 * Decides by a roll on the hero's critical rate whether the blow triggers, then deals a forced
 * critical hit and a follow-up scaled by the critical multipliers.
 */
#include "battle/weapons/Hero7CritWeapon.h"

#include "battle/attributes/Attr.h"
#include "battle/units/TableLookup.h"
#include "config/tables/TableRows.h"
#include "engine/core/Random.h"

namespace Battle {

bool Hero7CritWeapon::TryTrigger() {
    const int r = engine::Random::Range(0, 100);
    const Attr* a = attr.Get();
    return a && a->critRate * 100 >= static_cast<float>(r);
}

void Hero7CritWeapon::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!LiveUnit(unit)) return;
    const Attr* a = attr.Get();
    const float d = a ? a->damage * a->attack : 0.f;
    // A rate of 100 is a sure critical hit, whatever the roll.
    DamageWithCritRate(unit, d, 100);
    const table::CommonDefine* common = TableLookup::Common();
    // With d 100, critDamage 0.5 and Crit 1.5 the follow-up carries 100 × 2 = 200; a missing table
    // row adds 0.
    FollowUp(unit, d * ((a ? a->critDamage : 0.f) + (common ? common->Crit : 0.f)));
}

}  // namespace Battle
