#include "battle/projectiles/SteeringProjectile.h"

#include <algorithm>

#include "battle/units/Unit.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void SteeringProjectile::StartSteering() {
    speed = BulletSpeed();
    rotateSpeed = rotateSpeedInit;
}

bool SteeringProjectile::LostTarget() {
    if (target && !target->IsDead()) return false;
    // It does not look for another: it ends at the next step, without a hit.
    time = lifeTime;
    return true;
}

engine::Vector3 SteeringProjectile::TargetAimPoint() {
    const Unit* u = target ? target->unit.Get() : nullptr;
    RangeWeapon* w = weapon.Get();
    return u ? u->GetPosition(w ? w->GetSeed() : 0) : transform()->position();
}

void SteeringProjectile::SteerTowards(engine::Vector3 aim) {
    const float dt = engine::Time::deltaTime();
    rotateSpeed += rotateAcc * dt;
    speed += speedAcc * dt;
    rotateSpeed = std::min(rotateSpeed, maxRotateSpeed);
    engine::Transform* t = transform();
    const engine::Vector3 position = t->position();
    const engine::Vector3 desired = (aim - position).Normalized() * speed;  // zero at the point itself
    // A pure turn: the flight speed stays what the launch gave, apart from the jitter.
    velocity = engine::Vector3::RotateTowards(velocity, desired, rotateSpeed * dt, 0);
    const float a = engine::Random::Range(-noise.x, noise.x);
    const float b = engine::Random::Range(-noise.y, noise.y);
    const float c = engine::Random::Range(-noise.z, noise.z);
    velocity += engine::Vector3{a, b, c};
    const engine::Vector3 step = velocity * dt;
    if (step.Magnitude() > 1e-5f) t->SetForward(step);
    t->SetPosition(position + step);
}

}  // namespace Battle
