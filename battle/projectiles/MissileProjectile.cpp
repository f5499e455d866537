/*
 * Launches along the muzzle, then steers at the target's current aim point until it is lost.
 */
#include "battle/projectiles/MissileProjectile.h"

namespace Battle {

void MissileProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    Projectile::Init(w, std::move(t));
    StartSteering();
}

void MissileProjectile::Fly() {
    if (!LostTarget()) SteerTowards(TargetAimPoint());
}

}  // namespace Battle
