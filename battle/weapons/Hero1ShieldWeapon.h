// Hero 1's shield skill: on its own cooldown (skill1Args[0] seconds from the last frame of the previous
// firing, whatever the hero's speed) it plays the attack clip and arms the hero's shield with
// skill1Args[1] points. It needs no target: the hero itself stands in for one.
#pragma once

#include "battle/weapons/Weapon.h"

namespace Battle {

class HeroAttr;
class Health;

class Hero1ShieldWeapon : public Weapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero1ShieldWeapon";

    /// The hero's components, found at creation.
    engine::Ref<HeroAttr> heroAttr;
    engine::Ref<Health> health;

    /// Strictly more than skill1Args[0] seconds since lastFireTime; false without the number.
    bool IsStateValid() override;
    bool CanFire() override { return IsStateValid(); }
    bool CheckTarget() override { return true; }
    /// The hero's own handle becomes the target; then IsStateValid.
    bool CanUse(float alertRange1, float alertRange2) override;
    using Weapon::Aim;
    bool Aim(engine::Vector3) override { return true; }
    /// The attack clip, then the hero's Shield (added when missing) armed with skill1Args[1], no
    /// regeneration.
    void StartFire() override;

protected:
    void Awake() override;
};

}  // namespace Battle
