/*
 * Steers a rocket in two phases, first to a random point above its launch position, then to its
 * target. Init resets the phase because the object is reused, and overrides the muzzle direction
 * set by the base launch. Losing the target ends either phase.
 */
#include "battle/projectiles/HomingProjectile.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void HomingProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    Projectile::Init(w, std::move(t));
    StartSteering();
    flyUp = true;
    const float rx = engine::Random::Range(-kClimbTilt, kClimbTilt);
    const float rz = engine::Random::Range(-kClimbTilt, kClimbTilt);
    engine::Transform* self = transform();
    upPosition = self->position() + engine::Vector3{rx, 1, rz}.Normalized() * kClimb;
    self->SetForward(engine::Vector3::up());
    velocity = engine::Vector3::up() * speed;
}

void HomingProjectile::Fly() {
    if (LostTarget()) return;
    engine::Vector3 aim;
    if (flyUp) {
        // At speed 10 and a 0.02 s frame, the climb ends within 0.6 units of the point.
        aim = upPosition;
        // Close enough to turn over: this frame still aims at the climb point.
        if (engine::Vector3::Distance(transform()->position(), upPosition) <
            speed * 3 * engine::Time::deltaTime())
            flyUp = false;
    } else {
        aim = TargetAimPoint();
    }
    SteerTowards(aim);
}

}  // namespace Battle
