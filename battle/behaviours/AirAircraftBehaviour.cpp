#include "battle/behaviours/AirAircraftBehaviour.h"

#include <numbers>

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
// Patrol points lie on the far half of the circle around the tower, 10 to 15 on each of two legs.
constexpr float kPatrolLegMin = 10, kPatrolLegMax = 15;
// The nose cone of an attack run, degrees: a weapon that takes the nearest target fires wider.
constexpr float kConeNearest = 90, kCone = 45;
// Beyond this many degrees off the nose the plane banks fully.
constexpr float kBankFrom = 5;
constexpr float kBankRoll = 90;
// A reached patrol point is left once out of ammunition, within this distance.
constexpr float kReachedPatrol = 5;
}  // namespace

AirAircraftBehaviour::AirAircraftBehaviour() {
    rotateSpeed = 80;
    moveSpeed = 5;
}

void AirAircraftBehaviour::Awake_Behaviour() {
    FlyingBehaviour::Awake_Behaviour();
    flyHeight = static_cast<float>(engine::Random::Range(14, 17));
}

void AirAircraftBehaviour::OnEnable_Behaviour() {
    time = engine::Time::time();
    flyHeight = static_cast<float>(engine::Random::Range(14, 17));
}

void AirAircraftBehaviour::MoveStep() {
    const engine::Vector3 goal = moveTarget.value_or(engine::Vector3::zero());
    FlyToward(goal);
    const Heading h = HeadingTo(goal);
    const float dt = engine::Time::deltaTime();
    if (h.angle > kBankFrom)
        TiltModel(engine::Quaternion::Euler(0, 0, h.side > 0 ? -kBankRoll : kBankRoll), 3 * dt);
    else
        TiltModel(engine::Quaternion::identity(), dt);
}

void AirAircraftBehaviour::AimAtTarget(const Weapon& w) {
    if (const Unit* t = w.TargetUnit()) {
        const engine::Vector3 at = t->transform()->position();
        moveTarget = engine::Vector3(at.x, transform()->position().y, at.z);
    }
}

bool AirAircraftBehaviour::AttackStep() {
    const float now = engine::Time::time();
    Weapon* w = curWeapon.Get();
    if (!w) {
        w = PickWeapon(curWeapon, false);
        if (w) AimAtTarget(*w);
    }
    if (w) {
        if (!w->CanFire()) {
            time = now;
            curWeapon = nullptr;
            return true;
        }
        if (now - time <= kEngagementTime) {
            AimAtTarget(*w);
            const Weapon* first = FirstWeapon();
            const float cone = first && first->targetRule == TargetRule::Nearest ? kConeNearest : kCone;
            const Unit* t = w->TargetUnit();
            if (t && HeadingTo(t->transform()->position()).angle < cone && w->CanFire()) {
                // The plane fires on its own pass: no aim, no firing state.
                w->Fire();
                const engine::Ref<engine::ClipPlayer> player = anim;
                PlayClipThen(anim.Get(), "attack", false, [player] { PlayClip(player.Get(), "run", false); });
            }
            return true;
        }
    }
    time = now;
    return false;
}

void AirAircraftBehaviour::PatrolStep() {
    Weapon* first = FirstWeapon();
    if (first && first->CanFire()) ChoosePatrolPoint();
    if (!moveTarget) ChoosePatrolPoint();
    const WeaponAttr* numbers = first ? first->weaponAttr.Get() : nullptr;
    const float ammo = numbers ? numbers->ammo : 0;
    if (engine::Vector3::Distance(transform()->position(), *moveTarget) <= kReachedPatrol && ammo <= 0)
        ChoosePatrolPoint();
}

void AirAircraftBehaviour::ChoosePatrolPoint() {
    const float r1 = engine::Random::Range(kPatrolLegMin, kPatrolLegMax);
    const float r2 = engine::Random::Range(kPatrolLegMin, kPatrolLegMax);
    moveTarget = PointAround(r1, r2, engine::Random::Range(kPi / 2, 3 * kPi / 2));
}

}  // namespace Battle
