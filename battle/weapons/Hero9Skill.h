// What hero 9's two support skills share: they wait firstFireCd after every enabling, then their ordinary
// cooldown; they need no target, stay silent in the idle battle and the editing screens, and hand out their
// buffs once per firing at the action moment. Not a script type: each skill shows its own name.
#pragma once

#include "battle/weapons/Weapon.h"

namespace Battle {

class Hero9Skill : public Weapon {
public:
    /// Seconds before the first use after the weapon is enabled. Default 5.
    float firstFireCd = 5;
    /// The first use since enabling is still to come.
    bool first = true;
    /// The buffs of the current firing have been handed out.
    bool fired = false;

    /// While first: firstFireCd since lastFireTime; afterwards the base cooldown.
    bool IsStateValid() override;
    /// False in the modes of BattleModes::kHero9SkillsSilent, else IsStateValid.
    bool CanFire() override;
    bool CanUse(float, float) override { return CanFire(); }
    using Weapon::Aim;
    bool Aim(engine::Vector3) override { return true; }
    void StartFire() override;
    /// first cleared and the cooldown restarted on every frame; the act once at fireActionTime; the end at
    /// fireDuration.
    void Fire() override;

protected:
    void OnEnable() override;
    /// The skill's act of this firing.
    virtual void Act() = 0;
};

}  // namespace Battle
