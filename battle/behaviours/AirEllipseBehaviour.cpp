/*
 * Drives a flier that first heads for the origin and then follows an ellipse around it, one
 * waypoint at a time. Each frame that is not held in place either summons a batch or works the
 * weapons, and then moves in both cases. Restart puts the timer, weapon and orbit state back at
 * creation and at every enable, so a reused flier begins with the approach again.
 */
#include "battle/behaviours/AirEllipseBehaviour.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void AirEllipseBehaviour::Awake_Behaviour() {
    anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    Restart();
}

void AirEllipseBehaviour::OnEnable_Behaviour() {
    Restart();
}

void AirEllipseBehaviour::Restart() {
    lastTime = engine::Time::time();
    curWeapon = nullptr;
    angle = 0;
    startEllipseMove = false;
    // A flat ellipse (both half-axes 0) has no circumference to step along: the parameter stays put.
    const float perimeterScale = std::sqrt(a * a + b * b / 2);
    angleSpeed = perimeterScale > 0 ? moveSpeed / perimeterScale : 0;
}

void AirEllipseBehaviour::Update_Behaviour() {
    if (HeldInPlace()) return;
    if (!DoSummon()) DoFire();
    DoMove();
}

bool AirEllipseBehaviour::DoSummon() {
    const float now = engine::Time::time();
    // Restart sets lastTime to the present, so the first batch also waits a full interval.
    if (!(now > lastTime + interval)) return false;
    const engine::Transform* t = transform();
    const engine::Vector3 p = t->position();
    // The ground case drops the height to 0 and keeps x and z, so the batch appears straight
    // below.
    const engine::Vector3 at = isLandSpawn ? p + t->forward() * offsetForward : engine::Vector3(p.x, 0, p.z);
    if (Spawner* spawner = Spawner::Instance()) {
        if (count > Spawner::kMaxEntryCount)
            WarnUnitOnce(kWarnCount, "summons " + std::to_string(count) + " at once; " +
                                         std::to_string(Spawner::kMaxEntryCount) + " come");
        const int n = std::min(count, Spawner::kMaxEntryCount);
        for (int i = 0; i < n; ++i)
            spawner->SpawnEnemy(enemyId, at, false, nullptr);
    }
    // The timer restarts even when there is no spawner, so a batch that could not come is skipped
    // and not tried again each frame.
    lastTime = now;
    if (BattleAgent* agent = BattleAgent::Instance()) agent->TryPlaySound("enemy_summon", p);
    return true;
}

bool AirEllipseBehaviour::DoFire() {
    // The default scan rules apply. Update_Behaviour ignores the answer because the flight goes on
    // whether or not a weapon is busy.
    return ScanWeapons(curWeapon, {});
}

void AirEllipseBehaviour::DoMove() {
    engine::Transform* t = transform();
    const float step = moveSpeed * engine::Time::deltaTime();
    if (!startEllipseMove) {
        engine::Vector3 p = engine::Vector3::MoveTowards(t->position(), engine::Vector3::zero(), step);
        p.y = height;
        t->SetPosition(p);
        const float flat = std::sqrt(p.x * p.x + p.z * p.z);
        // Coming within the larger half-axis is enough: with a = 30 and b = 60 the orbit begins
        // below 60. At pi/2 the sine is 1 and the cosine 0, so the first waypoint lies at distance
        // b on the entry bearing and the path joins without a jump.
        if (flat < a || flat < b) {
            startEllipseMove = true;
            initAngle = std::atan2(p.z, p.x);
            angle = std::numbers::pi_v<float> / 2;
            targetPosition.reset();
        }
        t->LookAt(engine::Vector3::zero());
        return;
    }
    if (!targetPosition) {
        const float st = std::sin(angle), ct = std::cos(angle);
        const float sp = std::sin(initAngle), cp = std::cos(initAngle);
        targetPosition = engine::Vector3(b * st * cp - a * ct * sp, height, b * st * sp + a * ct * cp);
        // The parameter advances only when a waypoint is taken, not per frame, so the path waits
        // for the flier however slowly it moves.
        angle += angleSpeed;
    }
    const engine::Vector3 goal = *targetPosition;
    TurnToward(goal, rotateSpeed * engine::Time::deltaTime());
    const engine::Vector3 p = t->position();
    const engine::Vector3 rest = goal - p;
    if (step >= rest.Magnitude())
        targetPosition.reset();  // reached: the next frame takes the next waypoint
    else
        t->SetPosition(p + rest.Normalized() * step);
}

}  // namespace Battle
