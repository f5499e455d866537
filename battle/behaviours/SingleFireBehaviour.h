// A unit that stands where it was put and shoots whatever its weapons reach: the weapon scan, with the forced
// stop while stunned or frozen.
#pragma once

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"

namespace Battle {

class Weapon;

class SingleFireBehaviour : public BaseBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.SingleFireBehaviour";

    /// The weapon in use; emptied at creation.
    engine::Ref<Weapon> curWeapon;

    /// The weapon scan (a newly picked weapon's isFiring cleared, the agent stopped); false without a weapon.
    bool DoSelf();

protected:
    void Awake_Behaviour() override;
    void Update_Behaviour() override;
};

}  // namespace Battle
