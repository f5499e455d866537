// The weapon of hero 9's crystals: a cloud strike on everything of the other side within range, each hit
// of which may set off the inspired strike while the crystal is inspired.
#pragma once

#include "battle/weapons/Weapon.h"

namespace Battle {

class Hero9CrystalWeapon : public Weapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero9CrystalWeapon";

    /// The strike of the current firing has fallen.
    bool fired = false;

    /// Range of the effect's template size.
    static constexpr float kEffectRange = 5;
    /// Height of the cloud effect.
    static constexpr float kEffectHeight = 2;

    /// The cooldown alone.
    bool CanFire() override { return Weapon::IsStateValid(); }
    bool Aim() override { return true; }
    bool Aim(engine::Vector3) override { return true; }
    void StartFire() override;
    /// The strike once at fireActionTime; the end at fireDuration.
    void Fire() override;

private:
    void Strike();
};

}  // namespace Battle
