// The burning blast of an enemy: no target, no aim; once per firing, at the action moment, it burns the
// other side's ground units around the host.
#pragma once

#include "battle/weapons/TargetlessWeapon.h"

namespace Battle {

class BurnWeapon : public TargetlessWeapon {
public:
    static constexpr const char* kTypeName = "Battle.BurnWeapon";

    /// Radius of the blast around the host (horizontal), and the damage factor on the host's numbers
    /// (template values).
    float BurnRange = 0;
    float BurnRate = 0;
    /// The blast of the current firing has gone off.
    bool fired = false;

    /// attr.damage × BurnRate × attr.attack to each opposing Land unit within BurnRange of the host.
    void OnBurn();

    /// `amount` from `host` to every unit of the other side with the Land tag within `range`
    /// (horizontal) of the host; flying units are never burnt. Also the burning aura of a walker.
    static void BurnLandUnits(Unit* host, float range, float amount);

protected:
    bool& Acted() override { return fired; }
    /// The blast; the cooldown counts from it.
    void Act() override;
};

}  // namespace Battle
