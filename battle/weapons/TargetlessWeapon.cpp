/*
 * Times a firing from its start: Act is called on every Fire until its flag is set, and StopFire
 * follows at fireDuration.
 */
#include "battle/weapons/TargetlessWeapon.h"

#include "engine/core/Time.h"

namespace Battle {

void TargetlessWeapon::StartFire() {
    Weapon::StartFire();
    Acted() = false;
}

void TargetlessWeapon::Fire() {
    const float now = engine::Time::time();
    if (!Acted() && now - lastStartFireTime >= fireActionTime) Act();
    if (now - lastStartFireTime >= fireDuration) StopFire();
}

}  // namespace Battle
