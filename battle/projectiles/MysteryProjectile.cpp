/*
 * Flies a Bezier curve whose start and bend are fixed at launch while its end follows the target.
 * Init derives the curve and its duration, Fly places the bullet, and Update tests the stretch
 * between the old and new positions. Expiry runs on curveTime instead of the base clock.
 */
#include "battle/projectiles/MysteryProjectile.h"

#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {

constexpr float kNoDistance = 1e-5f;

const Unit* LiveTarget(const std::shared_ptr<UnitId>& t) {
    return t && !t->IsDead() ? t->unit.Get() : nullptr;
}

}  // namespace

void MysteryProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    Projectile::Init(w, std::move(t));
    startPosition = transform()->position();
    const Unit* u = LiveTarget(target);
    endPosition = u ? u->transform()->position() : startPosition;
    const engine::Vector3 dir = (endPosition - startPosition).Normalized();
    const engine::Vector3 axis = engine::Quaternion::AngleAxis(90, engine::Vector3::up()) * dir;
    const engine::Quaternion spin = engine::Quaternion::AngleAxis(engine::Random::Range(0.f, 360.f), dir);
    const engine::Quaternion tilt = engine::Quaternion::AngleAxis(coneSlant, axis);
    // For a line along world forward, the bend leaves it at coneSlant degrees. With a distance of
    // 20 and lenRate 0.5, the control point then lies 10 units from the start.
    const engine::Vector3 bend = spin * (tilt * engine::Vector3::forward());
    const float d = engine::Vector3::Distance(startPosition, endPosition);
    // Without a distance there is no line to bend around (and no direction to turn about).
    controlPoint = d > kNoDistance ? startPosition + bend * d * lenRate : startPosition;
    curveTime = 0;
    const float bulletSpeed = BulletSpeed();
    // A speed of 0 also gives 0 here, so the bullet jumps to its target on the first step.
    totalTime = d > kNoDistance && bulletSpeed > 0 ? d / bulletSpeed : 0;
}

void MysteryProjectile::Fly() {
    const Unit* u = LiveTarget(target);
    if (!u) {
        // Filling the clock makes the next Update finish the bullet.
        curveTime = lifeTime;
        return;
    }
    curveTime += engine::Time::deltaTime();
    endPosition = u->transform()->position();
    // A curve of no length is flown at once.
    const float s = totalTime > 0 ? curveTime / totalTime : 1.f;
    transform()->SetPosition(Util::GetBezierPoint(s, startPosition, controlPoint, endPosition));
}

void MysteryProjectile::Update() {
    // Fly adds the same frame time again: a totalTime of 2 is flown in 1 second, and a lifeTime of
    // 5 lasts 2.5 seconds.
    curveTime += engine::Time::deltaTime();
    if (lifeTime <= curveTime) {
        Finish();
        return;
    }
    const engine::Vector3 from = transform()->position();
    Fly();
    if (!isActiveAndEnabled()) return;
    if (totalTime > 0)
        TestStretch(from, transform()->position());
    else if (LiveTarget(target))
        ArriveAt(transform()->position());
}

}  // namespace Battle
