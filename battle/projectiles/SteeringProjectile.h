// What the two steering kinds (the rising rocket and the missile) share: a turn rate that grows to a cap, a
// speed that may grow, and one frame of steering toward an aim point that keeps the flight speed and adds a
// jitter. Not a script type of its own: scripts see its members on each kind.
#pragma once

#include "battle/projectiles/Projectile.h"

namespace Battle {

class SteeringProjectile : public Projectile {
public:
    /// Radians per second² the turn rate grows by.
    float rotateAcc = 1;
    /// Radians per second: the turn rate at launch.
    float rotateSpeedInit = 2;
    /// Radians per second: the current turn rate.
    float rotateSpeed = 0;
    /// Radians per second: the cap of the turn rate.
    float maxRotateSpeed = 6;
    /// Per-axis amplitude of the jitter added to the velocity each frame.
    engine::Vector3 noise{0.3f, 0.3f, 0.3f};
    /// Units per second: decides the desired direction's length and the rocket's climb test; the flight
    /// speed itself is the velocity's.
    float speed = 0;
    /// Units per second²: growth of speed (0 unless the template sets it).
    float speedAcc = 0;

protected:
    /// The launch numbers shared by both kinds: speed from the weapon, the turn rate at its start.
    void StartSteering();
    /// Whether the steered-at unit is gone; then the clock is set to the lifetime, so the bullet ends at the
    /// next step without a hit.
    bool LostTarget();
    /// One frame toward the point: the turn rate and speed grow (the rate to its cap), the velocity turns
    /// toward the point by at most rotateSpeed × dt keeping its length, the jitter is drawn (x, y, z), and
    /// the bullet moves, facing along its step.
    void SteerTowards(engine::Vector3 aim);
    /// The steered-at unit's aim point for the weapon's seed.
    engine::Vector3 TargetAimPoint();
};

}  // namespace Battle
