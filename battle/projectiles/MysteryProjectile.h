// The curving bullet: it flies a quadratic Bezier curve from its muzzle to its target, bent out toward a side
// drawn at random on a cone around the line to the target. The end of the curve follows the target.
#pragma once

#include "battle/projectiles/Projectile.h"

namespace Battle {

class MysteryProjectile : public Projectile {
public:
    static constexpr const char* kTypeName = "Battle.MysteryProjectile";
    static constexpr const char* kBulletTypeName = "Mystery";

    /// The curve: start, bend and end (the end follows the target's position).
    engine::Vector3 controlPoint;
    engine::Vector3 startPosition;
    engine::Vector3 endPosition;
    /// Degrees the bend is tilted off the world forward axis before its random spin about the line.
    float coneSlant = 50;
    /// The bend's distance from the start as a share of the distance to the target.
    float lenRate = 0.5f;
    /// Its own flight clock, seconds. The step and the flight both advance it, so the curve is flown in
    /// totalTime / 2 and the lifetime counts on the same doubled clock.
    float curveTime = 0;
    /// Distance to the target over bulletSpeed, seconds; 0 when the bullet starts where it is to arrive.
    float totalTime = 0;

    /// The base launch; the curve from the bullet to the target's position, its bend on the cone (one draw:
    /// the spin in [0, 360)); the clock at 0.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// Gives up when the target is gone; otherwise the clock advances and the bullet moves to the curve's
    /// point at curveTime / totalTime (beyond the end past 1), the end following the target.
    void Fly() override;

protected:
    /// The base step run on its own clock and without the test for a missing weapon; a bullet launched at its
    /// arrival point takes what holds it at once.
    void Update() override;
};

}  // namespace Battle
