/*
 * Sets up a ranged weapon to fire a flat directional projectile and to deal a fixed amount from
 * the hero's skill numbers, without the hero's own attack values.
 */
#include "battle/weapons/Hero3DirWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/DirLineProjectile.h"
#include "battle/units/Unit.h"
#include "battle/weapons/HeroSkill.h"

namespace Battle {

const BulletKind& Hero3DirWeapon::DefaultBulletType() const {
    return BulletKind::Of<DirLineProjectile>();
}

engine::Vector3 Hero3DirWeapon::GetLaunchVelocity(engine::Vector3 startPosition,
                                                  engine::Vector3 targetPosition) {
    // From (1, 2, 3) to (4, 0, 7) this gives (3, 0, 4), length 5: height is dropped and the length
    // grows with the distance.
    return {targetPosition.x - startPosition.x, 0, targetPosition.z - startPosition.z};
}

void Hero3DirWeapon::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!LiveUnit(unit)) return;
    Unit* h = host.Get();
    const std::optional<float> amount =
        HeroSkill::Arg(*this, h ? h->GetComponent<HeroAttr>() : nullptr, 1, 1);
    if (BattleAgent* agent = BattleAgent::Instance(); agent && amount)
        agent->DamageTarget(h, unit, *amount, false);
}

}  // namespace Battle
