// The helicopter: it flies to patrol points around the main tower, mostly a quarter turn to the side it
// favours, tilting its model while it flies; once at its patrol height with a weapon that can fire it
// hovers and fires, and flies on when its first weapon has no target in range or no ammunition left.
#pragma once

#include "battle/behaviours/FlyingBehaviour.h"

namespace Battle {

class AirHelicopterBehaviour : public FlyingBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.AirHelicopterBehaviour";

    /// Hovering: the move step does nothing.
    bool stopFly = false;
    /// The side the patrol points favour, drawn at every enable.
    bool right = false;

    AirHelicopterBehaviour();

protected:
    void OnEnable_Behaviour() override;
    /// Toward the patrol point unless hovering, tilting the model: 45 degrees of roll in turns, 10 of pitch
    /// while more than 7 away.
    void MoveStep() override;
    /// Fires from its patrol height: the weapon scan with the tilt levelled before a firing and the hover
    /// set before an aim. Answers whether it fights.
    bool AttackStep() override;
    /// Keeps hovering while the first weapon has a target in range and ammunition; else flies on, to a new
    /// patrol point once within 3 of the current one.
    void PatrolStep() override;

private:
    void ChoosePatrolPoint();
};

}  // namespace Battle
