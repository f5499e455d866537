/*
 * Runs the base first in both directions; an empty pool name or a missing muzzle only means that
 * no flash is spawned.
 */
#include "battle/weapons/RayWeaponBoss.h"

#include "battle/pool/EzPool.h"
#include "engine/core/Transform.h"

namespace Battle {

void RayWeaponBoss::StartFire() {
    RayWeapon::StartFire();
    if (fireEffect.empty()) return;
    if (const engine::Transform* m = Muzzle()) EzPool::TrySpawn(fireEffect, m->position(), nullptr, false);
}

void RayWeaponBoss::StopFire() {
    RayWeapon::StopFire();
    target.reset();
}

}  // namespace Battle
