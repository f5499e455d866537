/*
 * Rides toward the world origin until it is within a random radius, then circles that point for as
 * long as it stays enabled. m_curState holds the phase: 0 is the approach by navigation agent, 1
 * the circle, in which the transform is moved directly. The weapon is worked in both phases, after
 * the movement. Disabling returns to phase 0, and the next approach lays out a new circle.
 */
#include "battle/behaviours/LandHorseArcher.h"

#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {
// Degrees between two waypoints of the circle.
constexpr float kWaypointStep = 360.f / LandHorseArcher::CirclePointCount;
}  // namespace

LandHorseArcher::LandHorseArcher()
    : m_circlePos(CirclePointCount), qua(engine::Quaternion::AngleAxis(-1, engine::Vector3::up())) {}

void LandHorseArcher::Awake_Behaviour() {
    const Unit* host = m_host.Get();
    m_weapon = host && !host->weapons.empty() ? host->weapons.front().Get() : nullptr;
    if (!m_weapon) WarnUnitOnce(kWarnNoWeapon, "rides without a weapon: it never shoots");
    m_triggerRadius = engine::Random::Range(MinRadius, MaxRadius);
}

void LandHorseArcher::Disable_Behaviour() {
    m_moveTargetIndex = 0;
    m_curState = 0;
}

void LandHorseArcher::Update_Behaviour() {
    DoHitBackAction();
    DoBlackHoreAction();
    if (HeldInPlace(false)) return;
    engine::Transform* t = transform();
    if (m_curState == 0) {
        if (t->position().Magnitude() <= m_triggerRadius) {
            EnterMoveArcher();
        } else if (engine::NavMeshAgent* agent = Agent(AgentUse::OnMesh)) {
            agent->SetIsStopped(false);
            agent->SetDestination(engine::Vector3::zero());
        }
    } else if (m_curState == 1) {
        // The index moves on by at most one waypoint a frame and is not wrapped here; Waypoint
        // does that.
        if (engine::Vector3::Distance(t->position(), m_curTarget) <= DistanceCheck) {
            ++m_moveTargetIndex;
            m_curTarget = Waypoint(m_moveTargetIndex);
        }
        // Looks at its own position turned one degree about the origin, a point just ahead on the
        // circle. The rider therefore faces along its path and not straight at the next waypoint.
        t->LookAt(qua * t->position());
        const engine::NavMeshAgent* agent = m_navMeshAgent.Get();
        if (!agent)
            WarnUnitOnce(kWarnNoAgent, "rides without a navigation agent (its ride speed): it stands");
        const float speed = agent ? agent->speed() : 0;
        t->SetPosition(
            engine::Vector3::MoveTowards(t->position(), m_curTarget, speed * engine::Time::deltaTime()));
    }
    if (Weapon* w = m_weapon.Get()) {
        if (w->isFiring) {
            w->Fire();
            w->target.reset();  // the next shot looks for a target afresh
        } else if (w->CanFire() && w->Aim()) {
            w->StartFire();
        }
    }
}

void LandHorseArcher::EnterMoveArcher() {
    const engine::Quaternion step = engine::Quaternion::AngleAxis(-kWaypointStep, engine::Vector3::up());
    m_circlePos.assign(CirclePointCount, transform()->position());
    // Each point is the one before it turned about the world's vertical axis, so all of them keep
    // the rider's present distance and height. Point 0 is where the rider stands.
    for (size_t i = 1; i < m_circlePos.size(); ++i)
        m_circlePos[i] = step * m_circlePos[i - 1];
    // Skips point 0, which is already reached.
    ++m_moveTargetIndex;
    // From here on the position is written directly, and an enabled agent would move the same
    // transform. Its speed is still read for the ride.
    if (engine::NavMeshAgent* agent = m_navMeshAgent.Get()) agent->SetEnabled(false);
    m_curState = 1;
    m_curTarget = Waypoint(m_moveTargetIndex);
}

engine::Vector3 LandHorseArcher::Waypoint(int index) const {
    // Scripts may have changed the index or the list.
    const int n = static_cast<int>(m_circlePos.size());
    if (n == 0) return transform()->position();
    // The remainder of a negative number is negative in C++, hence the second step: with 36
    // points, -1 gives 35 and 37 gives 1.
    return m_circlePos[static_cast<size_t>((index % n + n) % n)];
}

}  // namespace Battle
