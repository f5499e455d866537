/*
 * Shows a hit on the force field as a pooled effect at the origin, with the hit position serving
 * as the look direction.
 */
#include "battle/shields/ForceField.h"

#include "battle/pool/EzPool.h"
#include "battle/pool/PoolType.h"
#include "engine/math/Quaternion.h"

namespace Battle {

void ForceField::OnHit(engine::Vector3 position, bool bigWeapon) {
    EzPool::TrySpawn(bigWeapon ? "shield_hit2" : "shield_hit1", engine::Vector3{},
                     engine::Quaternion::LookRotation(position), nullptr, nullptr, false, PoolType::Effect,
                     true);
}

}  // namespace Battle
