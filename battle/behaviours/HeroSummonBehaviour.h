// A summoning hero: one weapon at a time, picked from a random start by CanFire; the weapons summon.
#pragma once

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"

namespace Battle {

class Weapon;

class HeroSummonBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.HeroSummonBehaviour";

    /// The weapon at work; emptied when enabled.
    engine::Ref<Weapon> curWeapon;

    /// The weapon scan without clearing isFiring and without touching an agent.
    bool UpdateHeroSummon();

protected:
    void OnEnable_Behaviour() override;
    /// Pull, the stun test (no forced stop), then the weapon step.
    void Update_Behaviour() override;
};

}  // namespace Battle
