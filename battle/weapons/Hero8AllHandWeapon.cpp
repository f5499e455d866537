/*
 * Drives a set of hand turrets from one weapon: StartFire clears the working hands' targets, Fire
 * runs their frames and then spends the shared beam time, and StopFire ends the burst. The hands
 * read their numbers from this weapon and keep their own targets and hit clocks.
 */
#include "battle/weapons/Hero8AllHandWeapon.h"

#include <algorithm>

#include "battle/attributes/Hero8AllHandWeaponAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/weapons/Hero8HandWeapon.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace Battle {

Hero8AllHandWeaponAttr* Hero8AllHandWeapon::handAttr() const {
    return dynamic_cast<Hero8AllHandWeaponAttr*>(weaponAttr.Get());
}

size_t Hero8AllHandWeapon::WorkingHands() const {
    const Hero8AllHandWeaponAttr* numbers = handAttr();
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. With four hands, a weaponCount of 6 gives 4 and -1 gives 0.
    const int count = numbers ? std::max(numbers->weaponCount, 0) : 0;
    return std::min(weapons.size(), static_cast<size_t>(count));
}

void Hero8AllHandWeapon::Awake() {
    Weapon::Awake();
    if (!handAttr()) WarnOnce(kWarnNoNumbers, "has no Hero8AllHandWeaponAttr beside it: no hand works");
}

void Hero8AllHandWeapon::OnEnable() {
    Weapon::OnEnable();
}

bool Hero8AllHandWeapon::IsStateValid() {
    const WeaponAttr* numbers = Numbers();
    return triggerType != WeaponTriggerType::NormalAttack && numbers && numbers->ammo > 0;
}

void Hero8AllHandWeapon::StartFire() {
    isFiring = true;
    lastStartFireTime = engine::Time::time();
    TryPlayFireSound();
    const size_t n = WorkingHands();
    for (size_t i = 0; i < n; ++i)
        if (weapons::Hero8HandWeapon* hand = weapons[i].Get()) hand->RealStartFire();
}

void Hero8AllHandWeapon::Fire() {
    const size_t n = WorkingHands();
    for (size_t i = 0; i < n; ++i)
        if (weapons::Hero8HandWeapon* hand = weapons[i].Get()) hand->Fire();
    if (SpendBeamTime()) StopFire();
}

void Hero8AllHandWeapon::StopFire() {
    isFiring = false;
    // Going through the whole list also stops hands that a lowered weaponCount has since left out.
    for (const auto& ref : weapons)
        if (weapons::Hero8HandWeapon* hand = ref.Get()) hand->RealStopFire();
}

}  // namespace Battle
