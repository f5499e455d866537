// What hero 7's blade weapons share: the follow-up gun (Battle.Weapon129) found among the hero's children
// at creation, the rule that they never attack a troop ship, and a critical rate swapped for one blow and
// always restored. Not a script type: each blade shows its own name, with Battle.MeleeWeapon as its base.
#pragma once

#include <memory>

#include "battle/weapons/MeleeWeapon.h"

namespace Battle {

class Weapon129;

class Hero7Blade : public MeleeWeapon {
public:
    /// The hero's follow-up gun; none when the template has none.
    engine::Ref<Weapon129> weapon129;

    /// A unit that carries a Battle.UnitShip.
    static bool IsShip(const Unit& unit);

protected:
    /// The melee creation step, then weapon129.
    void Awake() override;
    /// The base CanUse; a live target it then holds must be no ship.
    bool CanUseNoShip(float alertRange1, float alertRange2);
    /// The melee reach, and no ship.
    bool ReachNoShip();
    /// One hit through the damage resolution with the host's critical rate set to `critRate` for that call
    /// only (restored however the call ends).
    void DamageWithCritRate(const std::shared_ptr<UnitId>& unit, float amount, float critRate);
    /// weapon129's follow-up at the unit, when the hero has the gun.
    void FollowUp(const std::shared_ptr<UnitId>& unit, std::optional<float> damage);
};

}  // namespace Battle
