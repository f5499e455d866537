/*
 * Lets the ranged hit resolve first, then rolls for the burst. That order matters: the death check
 * sees the result of the bullet, so a killing hit sets off nothing, unlike a killing blow of the
 * crystals' weapon.
 */
#include "battle/weapons/Hero9MainWeapon.h"

#include "battle/units/Unit.h"
#include "battle/weapons/CommanderRoll.h"
#include "battle/weapons/Hero9Inspiration.h"

namespace Battle {

void Hero9MainWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                  Projectile* projectile) {
    RangeWeapon::OnBulletHit(hit, rotate, projectile);
    Unit* u = Commander::UnitOfHit(hit);
    const Unit* h = host.Get();
    if (!u || u->GetUnitId()->IsDead() || !h) return;
    const std::optional<Hero9Inspiration::Strike> strike = Hero9Inspiration::Of(*h);
    if (strike && Hero9Inspiration::Rolls(*strike)) Hero9Inspiration::GoOff(*this, *h, *u, *strike);
}

}  // namespace Battle
