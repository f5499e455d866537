/*
 * Runs a flier's frame as move, attack and patrol steps that subclasses supply, and gives them the
 * steering helpers. Creation finds the model that TiltModel turns; without a clip player, banking
 * does nothing. Subclass steps and the debugging marker share moveTarget, which may be empty.
 */
#include "battle/behaviours/FlyingBehaviour.h"

#include <cmath>

#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void FlyingBehaviour::Awake_Behaviour() {
    engine::ClipPlayer* player = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    anim = player;
    plane = player ? player->transform() : nullptr;
}

void FlyingBehaviour::Update_Behaviour() {
    if (HeldInPlace(false)) return;
    MoveStep();
    if (!AttackStep()) PatrolStep();
    ShowMoveTarget();
}

FlyingBehaviour::Heading FlyingBehaviour::HeadingTo(engine::Vector3 point) const {
    const engine::Transform* t = transform();
    const engine::Vector3 dir = point - t->position();
    const engine::Vector3 forward = t->forward();
    // The angle ignores height and has no sign; the side value tells left from right.
    return {engine::Vector3::Angle({forward.x, 0, forward.z}, {dir.x, 0, dir.z}),
            t->InverseTransformDirection(dir).x};
}

void FlyingBehaviour::FlyToward(engine::Vector3 point) {
    const float dt = engine::Time::deltaTime();
    TurnToward(point, rotateSpeed * dt);
    engine::Transform* t = transform();
    // Forward is read after the turn, so the flier curves toward a point behind it instead of
    // sliding there.
    t->SetPosition(t->position() + t->forward() * (moveSpeed * dt));
}

void FlyingBehaviour::TiltModel(const engine::Quaternion& tilt, float rate) {
    if (engine::Transform* model = plane.Get())
        model->SetLocalRotation(engine::Quaternion::Slerp(model->localRotation(), tilt, rate));
}

// From (0, h, 5) the bearing is π/2; with r1 3, r2 4 and offset π/2 the distance is 5 and the
// result (-5, flyHeight, 0).
engine::Vector3 FlyingBehaviour::PointAround(float r1, float r2, float offset) const {
    const engine::Vector3 p = transform()->position();
    const float theta = std::atan2(p.z, p.x) + offset;
    const float rho = std::sqrt(r1 * r1 + r2 * r2);
    return {rho * std::cos(theta), flyHeight, rho * std::sin(theta)};
}

Weapon* FlyingBehaviour::FirstWeapon() const {
    const Unit* host = m_host.Get();
    return host && !host->weapons.empty() ? host->weapons.front().Get() : nullptr;
}

void FlyingBehaviour::ShowMoveTarget() {
    if (!showTarget || !moveTarget) return;
    if (engine::GameObject* marker = targetGo.Get()) marker->transform()->SetPosition(*moveTarget);
}

}  // namespace Battle
