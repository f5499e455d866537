// Hero 8's area strike: a skill clip on its own player, and one blow on everything of the target side within
// range of the weapon at the action moment.
#pragma once

#include "battle/weapons/Weapon.h"

namespace Battle {

class Hero8AttackWeapon : public Weapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero8AttackWeapon";

    /// The strike of the current firing has fallen.
    bool fired = false;
    /// The player that shows the skill (template).
    engine::Ref<engine::ClipPlayer> m_skillAnim;

    using Weapon::Aim;
    bool Aim(engine::Vector3) override { return true; }
    /// "skill" on m_skillAnim (then "stand" when a non-looping one ends); the host's attack clip is not
    /// played.
    void StartFire() override;
    void StopFire() override;
    /// The strike once at fireActionTime; the end at fireDuration; the cooldown from the last frame.
    void Fire() override;
};

}  // namespace Battle
