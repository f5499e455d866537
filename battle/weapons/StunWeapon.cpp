/*
 * Fixes a level velocity at the moment of the shot and hands it to a pooled wave when that object
 * arrives.
 */
#include "battle/weapons/StunWeapon.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/WaveBullet.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Battle {

void StunWeapon::SpawnBullet(engine::Transform* /*outter*/, engine::Quaternion rotate) {
    const engine::Vector3 here = transform()->position();
    engine::Vector3 dir;
    if (const Unit* t = TargetUnit()) {
        dir = t->transform()->position() - here;
        // Height is dropped before normalizing, so a target above or below does not slow the wave:
        // an offset of (3, 5, 4) gives (0.6, 0, 0.8), which at bulletSpeed 10 is (6, 0, 8).
        dir.y = 0;
        dir = dir.Normalized();  // zero below 1e-5
    }
    const engine::Vector3 velocity = dir * (weaponAttr ? weaponAttr->bulletSpeed : 0.f);
    EzPool::TrySpawn(
        Bullet(), {here.x, 0, here.z}, rotate, nullptr,
        [self = engine::Ref<RangeWeapon>(this), shooter = host ? host->GetUnitId() : nullptr,
         velocity](engine::GameObject* go) {
            // Weapon and shooter are checked on arrival, since either may have changed since the
            // request.
            RangeWeapon* w = StillFiring(self, shooter, go);
            if (!w) return;
            auto* wave = go->GetComponent<WaveBullet>();
            if (!wave) wave = go->AddComponent<WaveBullet>();
            wave->stun = w->hitBack;
            wave->SetTarget(w, velocity);
        },
        true, PoolType::Effect, true);
}

}  // namespace Battle
