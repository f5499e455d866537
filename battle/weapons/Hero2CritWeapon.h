// Hero 2's critical shot: a lob armed by a roll (skill1Args[0], a fraction) that runs at most once per
// period of the weapon's own reload scaled as the main weapon's reload is, borrowing the main weapon's
// target, and dealing skill1Args[1] on top of the hero's damage. Its shot disarms it.
#pragma once

#include "battle/weapons/ParabolaWeapon.h"

namespace Battle {

class HeroAttr;

class Hero2CritWeapon : public ParabolaWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero2CritWeapon";

    engine::Ref<HeroAttr> heroAttr;
    /// Game time of the last arming roll.
    float lastCheckTime = 0;
    /// The numbers of the hero's first weapon, found at creation.
    engine::Ref<WeaponAttr> mainWeaponAttr;
    /// Armed: the next start shoots.
    bool isValid = false;

    /// Armed, or the roll of this period: weaponAttr.reloadTime × (main reloadTime / main initReloadTime)
    /// seconds after the last one, when the ranged weapon is valid.
    bool IsStateValid() override;
    /// The main weapon's target when it is within the alert ranges, else a search near the hero, then near
    /// the origin.
    bool CanUse(float alertRange1, float alertRange2) override;
    using ParabolaWeapon::Fire;
    /// The ranged weapon's firing, then disarmed.
    void Fire() override;
    /// attr.damage × attr.attack + skill1Args[1].
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

    /// The period between two rolls, in seconds.
    float CheckPeriod();

protected:
    void Awake() override;
};

}  // namespace Battle
