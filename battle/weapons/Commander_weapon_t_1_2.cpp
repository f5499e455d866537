/*
 * Deals the ranged hit first, then rolls for a stun on the unit that was struck.
 */
#include "battle/weapons/Commander_weapon_t_1_2.h"

#include "battle/attributes/Attr.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "battle/weapons/CommanderRoll.h"

namespace Battle {

void Commander_weapon_t_1_2::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                         Projectile*) {
    RangeWeapon::OnBulletHit(hit, rotate, nullptr);
    Unit* unit = Commander::UnitOfHit(hit);
    const Attr* a = attr.Get();
    // Checked after the blow, so a unit it killed gets no roll; neither does a boss.
    if (!unit || Util::HasTag(unit->unitTag, UnitTag::Boss) || unit->GetUnitId()->IsDead() || !a) return;
    if (Commander::Roll(a->hitStunRate)) GiveBuff(*unit, BuffType::Stun, kStunTime);
}

}  // namespace Battle
