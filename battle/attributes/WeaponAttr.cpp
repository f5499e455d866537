/*
 * Rebuilds a weapon's current numbers from its initial ones, dropping whatever buffs and upgrades
 * had changed.
 */
#include "battle/attributes/WeaponAttr.h"

namespace Battle {

void WeaponAttr::Reset() {
    reseted = true;
    damageRate = initDamageRate;
    damage = initDamage;
    range = initRange;
    fireRate = initFireRate;
    // With initMaxAmmo 30 the magazine starts at 30, or at 0 under clearAmmo; maxAmmo is 30 either
    // way.
    ammo = clearAmmo ? 0.f : initMaxAmmo;
    maxAmmo = initMaxAmmo;
    reloadTime = initReloadTime;
    aimRotateSpeed = initAimRotateSpeed;
    spread = initSpread;
    bulletSpeed = initBulletSpeed;
    exploseRange = initExploseRange;
    stunDuration = initStunDuration;
    // Extras without an initial partner go to 0, so bonuses must be added after a Reset.
    stunBulletExtraTime = 0;
    triggerRate = initTriggerRate;
    extraBulletLiftTime = 0;
    extraPoisionDamage = 0;
    bulletExistMaxCount = static_cast<float>(initBulletMax);
    extraRayDamageLimit = initRayExtraDamageLimit;
    extraRayDamage = initRayExtraDamage;
    extraBulletRange = 0;
    extraDownSpeedValue = 0;
    bulletBounceCount = initBulletBounceCount;
    iceDuration = static_cast<float>(initIceDuration);
}

}  // namespace Battle
