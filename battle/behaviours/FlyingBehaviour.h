// What the patrolling fliers share (the fighter plane and the helicopter): they move by their own transform,
// always along their forward axis while they fly, turn toward a move target at a limited rate, pick patrol
// points around the main tower relative to their own bearing, and bank only their model (the object of the
// clip player), never the unit itself. Not a script type: each flier shows its own name to the scripts.
#pragma once

#include <optional>

#include "battle/behaviours/BaseBehaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class ClipPlayer;
class GameObject;
class Transform;
}  // namespace engine

namespace Battle {

class Weapon;

class FlyingBehaviour : public BaseBehaviour {
public:
    /// The weapon at work (the plane's attack run, the helicopter's firing).
    engine::Ref<Weapon> curWeapon;
    /// The first named-clip player on the unit's object or below it, found at creation.
    engine::Ref<engine::ClipPlayer> anim;
    /// The model banked in turns: the clip player's object, found at creation (none without a player).
    engine::Ref<engine::Transform> plane;
    /// Turn rate, degrees per second, and flight speed, units per second.
    float rotateSpeed = 0;
    float moveSpeed = 0;
    /// Debugging aid: the marker object (template) follows the move target.
    bool showTarget = false;
    engine::Ref<engine::GameObject> targetGo;
    /// Where the flier heads; empty until a patrol point or a target is chosen.
    std::optional<engine::Vector3> moveTarget;
    /// Height of the patrol points.
    float flyHeight = 0;

protected:
    void Awake_Behaviour() override;
    /// Stunned or frozen: nothing (the flier stops in the air). Otherwise the move, then the attack, and the
    /// patrol when no attack keeps the flier busy.
    void Update_Behaviour() override;
    virtual void MoveStep() = 0;
    virtual bool AttackStep() = 0;
    virtual void PatrolStep() = 0;

    /// How far a point lies off the nose: the angle (degrees) between the horizontal forward axis and the
    /// horizontal direction to the point, and the direction's x in the unit's own frame (positive: right).
    struct Heading {
        float angle = 0;
        float side = 0;
    };
    Heading HeadingTo(engine::Vector3 point) const;
    /// Turns toward the point by at most rotateSpeed × frame time, then moves forward by moveSpeed × frame
    /// time.
    void FlyToward(engine::Vector3 point);
    /// Slerps the model's local rotation toward `tilt` at `rate` (a share of the way per frame).
    void TiltModel(const engine::Quaternion& tilt, float rate);
    /// The point at distance √(r1² + r2²) from the origin, at flyHeight, on the bearing of the unit around
    /// the origin turned by `offset` radians.
    engine::Vector3 PointAround(float r1, float r2, float offset) const;
    /// The host's first weapon, or null.
    Weapon* FirstWeapon() const;
    /// Moves the marker to the move target while showTarget is set and a marker is assigned.
    void ShowMoveTarget();
};

}  // namespace Battle
