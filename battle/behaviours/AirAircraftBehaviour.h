// The fighter plane: it never stops, turns toward its goal (a patrol point beyond the main tower, or its
// target) at a limited rate, banks its model in turns, and makes attack runs: while a weapon can fire it
// flies at the target and fires whenever the target is within its nose cone, handing one frame to its patrol
// every 4 s of an engagement. Friendly summoned fliers use it too (the barrack sets its moveSpeed).
#pragma once

#include "battle/behaviours/FlyingBehaviour.h"

namespace Battle {

class AirAircraftBehaviour : public FlyingBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.AirAircraftBehaviour";

    /// Seconds an engagement runs before the patrol gets a frame.
    static constexpr float kEngagementTime = 4;

    /// Game time at which the current engagement started.
    float time = 0;

    AirAircraftBehaviour();

protected:
    void Awake_Behaviour() override;
    void OnEnable_Behaviour() override;
    /// Toward the move target (the origin while there is none), banking the model: 90 degrees of roll
    /// (negative toward the right) while the goal lies more than 5 degrees off the nose, else level.
    void MoveStep() override;
    /// The attack run; answers whether the plane is on one (no patrol in that frame).
    bool AttackStep() override;
    /// A new patrol point while the first weapon can fire, without a move target, and within 5 of the move
    /// target once the first weapon is out of ammunition.
    void PatrolStep() override;

private:
    void ChoosePatrolPoint();
    void AimAtTarget(const Weapon& w);
};

}  // namespace Battle
