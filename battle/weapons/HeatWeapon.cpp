/*
 * Shows a charge effect ahead of a multi-target volley that follows a long enough pause, and deals
 * each live unit hit the weapon's own damage rate.
 */
#include "battle/weapons/HeatWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void HeatWeapon::Fire() {
    // Tested before the base firing runs, so the gap is still measured against the previous
    // lastFireTime.
    if (engine::Time::time() - lastFireTime > kChargeAfter)
        EzPool::TrySpawn("hero4skill1", transform()->position(), nullptr, false);
    MultiTargetRangeWeapon::Fire();
}

void HeatWeapon::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!LiveUnit(unit)) return;
    const WeaponAttr* numbers = Numbers();
    if (BattleAgent* agent = BattleAgent::Instance(); agent && numbers)
        agent->DamageTarget(host.Get(), unit, numbers->damageRate, false);
}

}  // namespace Battle
