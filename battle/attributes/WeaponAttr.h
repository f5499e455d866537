// The numbers of one weapon, beside the weapon on a child of the unit. Each number is a pair: an initial
// value that belongs to the weapon (template or player upgrades) and a current value the battle uses and
// that buffs, commander upgrades and barrack bonuses change. Reset copies the initial values over.
#pragma once

#include "engine/core/Behaviour.h"

namespace Battle {

class WeaponAttr : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.WeaponAttr";

    /// Set by every Reset.
    bool reseted = false;

    float initDamageRate = 1;
    float initDamage = 0;
    float initRange = 0;
    float initFireRate = 0;
    float initMaxAmmo = 0;
    float initReloadTime = 0;
    float initAimRotateSpeed = 0;
    float initBulletSpeed = 0;
    float initSpread = 0;
    int initBulletMax = 0;
    float initExploseRange = 0;
    float initStunDuration = 0;
    float initTriggerRate = 0;
    int initBulletBounceCount = 0;
    int initIceDuration = 0;
    float initRayExtraDamageLimit = 0;
    float initRayExtraDamage = 0;
    /// The weapon starts with an empty magazine.
    bool clearAmmo = false;

    /// When > 0 a hit deals damageRate × the host's damage, otherwise `damage`; either times its attack.
    float damageRate = 0;
    float damage = 0;
    /// Horizontal reach of targeting.
    float range = 0;
    /// Seconds between attacks, divided by the host's attack speed.
    float fireRate = 0;
    /// Shots left in the magazine.
    float ammo = 0;
    float maxAmmo = 0;
    /// Reload seconds, divided by the host's attack speed.
    float reloadTime = 0;
    float aimRotateSpeed = 0;
    /// Scatter of shots, in hundredths per axis.
    float spread = 0;
    float bulletSpeed = 0;
    float exploseRange = 0;
    float stunDuration = 0;
    float stunBulletExtraTime = 0;
    /// Chance, 0 to 1, that a passive weapon triggers.
    float triggerRate = 0;
    float extraBulletLiftTime = 0;
    float extraPoisionDamage = 0;
    float bulletExistMaxCount = 0;
    float extraRayDamageLimit = 0;
    float extraRayDamage = 0;
    float extraBulletRange = 0;
    float extraDownSpeedValue = 0;
    int bulletBounceCount = 0;
    float iceDuration = 0;

    /// Copies the initial values into the current ones and clears the extra bonuses; the magazine starts
    /// empty when clearAmmo is set, else full.
    virtual void Reset();
    /// ammo = maxAmmo.
    void ResetAmmo() { ammo = maxAmmo; }

protected:
    /// Every weapon attribute component resets itself at creation (a subclass through its own Reset).
    void Awake() override { Reset(); }
};

}  // namespace Battle
