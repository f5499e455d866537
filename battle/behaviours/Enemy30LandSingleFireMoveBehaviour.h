// The burning walker: the common walking enemy with a burning aura that hurts the other side's ground units
// around it every BurnRate seconds, also while it is stunned or frozen.
#pragma once

#include "battle/behaviours/GroundEnemyBehaviour.h"

namespace Battle {

class Enemy30LandSingleFireMoveBehaviour : public GroundEnemyBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Enemy30LandSingleFireMoveBehaviour";

    /// Radius (horizontal), period in seconds and damage factor of the aura (template values).
    float BurnRange = 0;
    float BurnRate = 0;
    float DamageRate = 0;
    /// Game time of the last pulse; the first comes BurnRate seconds after the unit is enabled.
    float lastStartFireTime = 0;

    /// Attr.damage × DamageRate × Attr.attack to each opposing Land unit within BurnRange, once BurnRate
    /// seconds have passed since the last pulse.
    void OnBurn();

protected:
    void OnEnable() override;
    void WhileHeldToo() override { OnBurn(); }
};

}  // namespace Battle
