/*
 * Launches the charge's sled from the host's position instead of the muzzle passed in, and
 * switches it to its sliding stage through the launch callback.
 */
#include "battle/weapons/CavalryWeapon.h"

#include "battle/projectiles/SleighsProjectile.h"
#include "battle/units/Unit.h"
#include "battle/weapons/TimedEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Battle {

void CavalryWeapon::SpawnBullet(engine::Transform*, engine::Quaternion rotate) {
    const Unit* h = host.Get();
    if (!h) return;
    // Only x and z are used: a host at (5, 2, 8) starts its sled at (5, 0.3, 8).
    const engine::Vector3 at = h->transform()->position();
    LaunchBulletFrom({at.x, kStartHeight, at.z}, rotate, target, true,
                     [self = engine::Ref<CavalryWeapon>(this)](Projectile& p) {
                         if (auto* sled = dynamic_cast<SleighsProjectile*>(&p))
                             sled->m_moveStage = 2;
                         else if (CavalryWeapon* w = self.Get())
                             w->WarnOnce(kWarnNotSled,
                                         "fires a bullet kind other than the sled: it cannot slide");
                     });
    // The sled is already launched; an empty name only skips the effect.
    if (effectName.empty()) return;
    SpawnTimedEffect(effectName, targetPosition, kEffectTime);
}

}  // namespace Battle
