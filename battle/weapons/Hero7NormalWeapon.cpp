/*
 * Deals a blow at zero critical rate, followed by the gun's shot, and lets a hidden hero skip the
 * cooldown check.
 */
#include "battle/weapons/Hero7NormalWeapon.h"

#include "battle/attributes/Attr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

bool Hero7NormalWeapon::IsStateValid() {
    // Retried on later calls while the reference is null, so a BuffMgr added after the weapon's
    // creation is still picked up.
    if (buffMgr.IsNull())
        if (const Unit* h = host.Get()) buffMgr = h->GetComponent<BuffMgr>();
    if (const BuffMgr* buffs = buffMgr.Get(); buffs && buffs->HasBuff(BuffType::Hero7Hide)) return true;
    if (!Numbers()) return false;
    return engine::Time::time() - lastFireTime >= Cooldown();
}

void Hero7NormalWeapon::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!LiveUnit(unit)) return;
    const Attr* a = attr.Get();
    DamageWithCritRate(unit, a ? a->damage * a->attack : 0.f, 0);
    FollowUp(unit, std::nullopt);
}

}  // namespace Battle
