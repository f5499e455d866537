/*
 * Forwards each ray hit straight to RangeWeapon::OnBulletHit, bypassing any ParabolaWeapon
 * handling, with a null projectile.
 */
#include "battle/weapons/Commander_weapon_t_1_1.h"

namespace Battle {

void Commander_weapon_t_1_1::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                         Projectile*) {
    RangeWeapon::OnBulletHit(hit, rotate, nullptr);
}

}  // namespace Battle
