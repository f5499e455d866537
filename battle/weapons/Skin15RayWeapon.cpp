/*
 * Lets the chain laser start, swaps its links for a single one and sends one heavy hit through the
 * battle agent.
 */
#include "battle/weapons/Skin15RayWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"

namespace Battle {

void Skin15RayWeapon::StartFire() {
    LaserWeapon::StartFire();
    CutLinks(0);
    if (!TargetUnit()) return;
    AddLaser(MuzzleConnector(), LaserConnector{target, {}}, true);
    const Unit* t = TargetUnit();  // the link's spawn may have run other code
    const Health* health = t ? t->GetComponent<Health>() : nullptr;
    if (health) {
        float amount = m_fixDamage;
        if (!Util::HasTag(t->unitTag, UnitTag::Boss)) {
            // With the default share of 0.1, a target with 50000 maximum health takes 5000, or
            // 15000 in the modes that add the fixed 10000.
            amount = m_maxHpPercent * static_cast<float>(health->maxHealth);
            if (BattleModes::kSkinLaserFixedPart.Has(BattleModes::Current())) amount += m_fixDamage;
        }
        if (BattleAgent* agent = BattleAgent::Instance())
            agent->DamageTarget(host.Get(), target, amount, false);
    }
    EndStrike();
}

}  // namespace Battle
