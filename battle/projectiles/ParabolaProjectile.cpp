/*
 * Flies a lob whose arc is computed once at launch from the weapon's target position and height.
 * Init resets the flight and calls SetUpArc, then Update lets the base step run Fly and test the
 * stretch flown. A lob with no distance skips the flight and resolves its hit at the end point.
 */
#include "battle/projectiles/ParabolaProjectile.h"

#include <algorithm>

#include "battle/weapons/ParabolaWeapon.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
constexpr float kNoDistance = 1e-5f;
}

void ParabolaProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    Projectile::Init(w, std::move(t));
    SetUpArc(w);
}

ParabolaWeapon* ParabolaProjectile::SetUpArc(RangeWeapon* w) {
    startPosition = endPosition = transform()->position();
    targetDistance = speedToDistance = flightTime = 0;
    if (!w) return nullptr;  // no weapon: it idles out its lifetime like any bullet
    auto* lobber = dynamic_cast<ParabolaWeapon*>(w);
    if (!lobber) {
        CannotSetUp(kTypeName, "needs a lobbed weapon (Battle.ParabolaWeapon)");
        return nullptr;
    }
    endPosition = lobber->targetPosition;
    targetDistance = engine::Vector3::Distance(startPosition, endPosition);
    const float v = BulletSpeed();
    // Speed 10 over distance 50 gives 2 per second, so t reaches 1 after half a second.
    speedToDistance = NoDistance() ? 0.f : v * (v / targetDistance);
    flyHeight = lobber->flyHeight;
    return lobber;
}

bool ParabolaProjectile::NoDistance() const {
    // The negated comparison also counts a NaN distance as none.
    return !(targetDistance > kNoDistance);
}

void ParabolaProjectile::Fly() {
    flightTime += engine::Time::deltaTime();
    const float t = NoDistance() ? 1.f : flightTime * speedToDistance;
    // Distance 50 and flyHeight 1 give h = 10, the height added at t = 0.5. At t = 1.2 the arc
    // term is -9.6, while the clamp holds the straight part at the end height.
    const float h = targetDistance / 5 * flyHeight;
    const engine::Vector3 s = startPosition, e = endPosition;
    const engine::Vector3 p{s.x + (e.x - s.x) * t,
                            s.y + (e.y - s.y) * std::clamp(t, 0.f, 1.f) + 4 * h * t - 4 * h * t * t,
                            s.z + (e.z - s.z) * t};
    engine::Transform* self = transform();
    if (p != self->position()) self->SetForward(p - self->position());
    self->SetPosition(p);
}

void ParabolaProjectile::Update() {
    if (!weapon || !NoDistance()) {
        Projectile::Update();
        return;
    }
    if (!Expire()) ArriveAt(endPosition);
}

}  // namespace Battle
