// The AI of a fighting tower in the battle grid: it keeps the weapon it picked while that one can fire, and
// does nothing while stunned or frozen (a firing resumes where it was once the stun ends).
#pragma once

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"

namespace Battle {

class Weapon;

class TowerInFireBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.TowerInFireBehaviour";

    /// The weapon in use.
    engine::Ref<Weapon> curWeapon;

    /// The tower's weapon scan: a pick keeps its isFiring, no agent is touched, and a weapon starts only
    /// while it is still not firing after its Aim. False without a weapon.
    bool DoFire();

protected:
    void Awake_Behaviour() override;
    void Update_Behaviour() override;
};

}  // namespace Battle
