/*
 * Flies a helicopter between patrol points and lets it hover while it fights. The steps cooperate
 * through shared state: the weapon scan in AttackStep raises stopFly, MoveStep stands still while
 * it is set, and PatrolStep clears it once the first weapon has nothing left to do. Patrol points
 * come from ChoosePatrolPoint, which leans to the side drawn at enable.
 */
#include "battle/behaviours/AirHelicopterBehaviour.h"

#include <numbers>

#include "battle/attributes/WeaponAttr.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Patrol points: 5 to 10 on each of two legs; a draw above 80 of [0, 100) sends it to the far side.
constexpr float kPatrolLegMin = 5, kPatrolLegMax = 10;
// The test is strict, so the draws 81 to 99 pass: 19 in 100.
constexpr int kFarSideAbove = 80;
// It fires no lower than this under its patrol point.
constexpr float kHeightSlack = 0.2f;
constexpr float kTurnFrom = 5, kRoll = 45;
// Further than this from its point it flies nose down.
constexpr float kFarFlight = 7, kPitch = 10;
constexpr float kReachedPatrol = 3;
}  // namespace

AirHelicopterBehaviour::AirHelicopterBehaviour() {
    rotateSpeed = 40;
    moveSpeed = 2;
}

void AirHelicopterBehaviour::OnEnable_Behaviour() {
    moveTarget.reset();
    // Both draws are of whole numbers with the upper end left out: the height is 8 or 9, and
    // either side is equally likely.
    flyHeight = static_cast<float>(engine::Random::Range(8, 10));
    right = engine::Random::Range(0, 2) == 0;
}

void AirHelicopterBehaviour::MoveStep() {
    if (stopFly || !moveTarget) return;
    const engine::Vector3 goal = *moveTarget;
    const float d = engine::Vector3::Distance(transform()->position(), goal);
    FlyToward(goal);
    const Heading h = HeadingTo(goal);
    const bool turning = h.angle > kTurnFrom;
    // A goal 20 degrees to the right and 12 away gives a roll of -45 and a pitch of 10. The model
    // tilts at three times the rate it uses to level out again.
    const float roll = turning ? (h.side > 0 ? -kRoll : kRoll) : 0;
    const float pitch = d > kFarFlight ? kPitch : 0;
    const float dt = engine::Time::deltaTime();
    TiltModel(engine::Quaternion::Euler(pitch, 0, roll), (turning || d > kFarFlight ? 3 : 1) * dt);
}

bool AirHelicopterBehaviour::AttackStep() {
    // The height test applies only while no weapon is held: for a point at height 9 the helicopter
    // must have climbed to 8.8. Once a weapon is current, the scan goes on at whatever height it
    // has.
    if (curWeapon.IsNull() && (!moveTarget || transform()->position().y < moveTarget->y - kHeightSlack))
        return false;
    return ScanWeapons(curWeapon, {.clearFiring = false,
                                   .stopAgent = AgentUse::None,
                                   .dropAnswersFalse = true,
                                   .levelBeforeFire = plane.Get(),
                                   .raiseBeforeAim = &stopFly});
}

void AirHelicopterBehaviour::PatrolStep() {
    Weapon* first = FirstWeapon();
    const WeaponAttr* numbers = first ? first->weaponAttr.Get() : nullptr;
    // Returning here leaves stopFly as it is, which keeps the hover. The first weapon decides
    // this, even when the scan has picked another one.
    if (first && numbers && first->CheckTarget() && numbers->ammo > 0) return;
    stopFly = false;
    PlayClip(anim.Get(), "run", false);
    if (!moveTarget) ChoosePatrolPoint();
    if (engine::Vector3::Distance(transform()->position(), *moveTarget) <= kReachedPatrol)
        ChoosePatrolPoint();
}

void AirHelicopterBehaviour::ChoosePatrolPoint() {
    const float r1 = engine::Random::Range(kPatrolLegMin, kPatrolLegMax);
    const float r2 = engine::Random::Range(kPatrolLegMin, kPatrolLegMax);
    float offset;
    // The far side covers the half circle from pi/2 to 3 pi/2; otherwise the favoured side gets
    // the quarter from -pi/2 to 0 or from 0 to pi/2.
    if (engine::Random::Range(0, 100) > kFarSideAbove)
        offset = engine::Random::Range(kPi / 2, 3 * kPi / 2);
    else
        offset = right ? engine::Random::Range(-kPi / 2, 0.f) : engine::Random::Range(0.f, kPi / 2);
    moveTarget = PointAround(r1, r2, offset);
    PlayClip(anim.Get(), "run", false);
}

}  // namespace Battle
