/*
 * Ties one game object to an agent in the system's mesh world and keeps their positions in step.
 * Enabling registers the component and creates the agent; Push carries hand-made moves into the
 * world before its step, and Pull copies the result back after it. m_written holds the object's
 * position as last synchronised, which is how Push recognises a foreign move. Parameter setters
 * store their value first, so it also holds for a later enable.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/nav/NavSystem.h"

namespace engine {

NavMeshAgent::~NavMeshAgent() {
    Release();
}

void NavMeshAgent::OnEnable() {
    m_system = NavSystem::Get();
    if (!m_system) return;
    // OnDisable leaves the list entry in place, so enabling again must not add a second one.
    if (std::find(m_system->m_agents.begin(), m_system->m_agents.end(), this) == m_system->m_agents.end())
        m_system->m_agents.push_back(this);
    // Each enable creates a new agent, so an earlier path or stopped flag does not come back.
    m_handle = m_system->world().AddAgent(transform()->position(), m_params);
    // Enabling snaps the object onto the mesh, as a warp does.
    if (updatePosition && m_system->world().IsOnNavMesh(m_handle))
        transform()->SetPosition(m_system->world().Position(m_handle));
    m_written = transform()->position();
}

void NavMeshAgent::OnDisable() {
    if (m_system && !m_handle.IsNull()) m_system->world().RemoveAgent(m_handle);
    m_handle = {};
}

void NavMeshAgent::OnRemoved() {
    Behaviour::OnRemoved();
    Release();
}

// Runs from both OnRemoved and the destructor; clearing m_system turns the second call into a
// no-op.
void NavMeshAgent::Release() {
    if (!m_system) return;
    if (!m_handle.IsNull()) m_system->world().RemoveAgent(m_handle);
    auto& list = m_system->m_agents;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_handle = {};
    m_system = nullptr;
}

void NavMeshAgent::Push() {
    if (!updatePosition || m_handle.IsNull()) return;
    Vector3 p = transform()->position();
    if (p == m_written) return;
    NavMeshWorld& w = m_system->world();
    bool hadPath = w.HasPath(m_handle);
    // Read before the warp, which drops the path; afterwards Destination would answer the agent's
    // own position.
    Vector3 dest = w.Destination(m_handle);
    w.Warp(m_handle, p);
    if (hadPath) w.SetDestination(m_handle, dest);
    m_written = p;
}

void NavMeshAgent::Pull(float dt) {
    if (m_handle.IsNull()) return;
    NavMeshWorld& w = m_system->world();
    if (!w.IsOnNavMesh(m_handle)) return;
    Transform* t = transform();
    if (updatePosition) t->SetPosition(w.Position(m_handle));
    Vector3 v = w.Velocity(m_handle);
    // Below 0.01 units per second the direction means little, so the object keeps its facing.
    // Dropping y keeps it upright on slopes.
    if (updateRotation && v.x * v.x + v.z * v.z > 1e-4f) {
        Quaternion want = Quaternion::LookRotation({v.x, 0, v.z});
        // At 120 degrees per second and a dt of 0.02 the object turns at most 2.4 degrees; a
        // negative speed counts as 0.
        t->SetRotation(Quaternion::RotateTowards(t->rotation(), want, std::max(m_angularSpeed, 0.f) * dt));
    }
    // Read back from the transform, so that rounding there does not look like a hand-made move to
    // Push.
    m_written = t->position();
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    return m_system && !m_handle.IsNull() && m_system->world().SetDestination(m_handle, target);
}
Vector3 NavMeshAgent::destination() const {
    if (!m_system || m_handle.IsNull()) return gameObject() ? transform()->position() : Vector3{};
    return m_system->world().Destination(m_handle);
}
bool NavMeshAgent::Warp(Vector3 position) {
    if (!m_system || m_handle.IsNull()) return false;
    bool on = m_system->world().Warp(m_handle, position);
    // Off the mesh the object still goes to the requested point.
    if (updatePosition) transform()->SetPosition(on ? m_system->world().Position(m_handle) : position);
    m_written = transform()->position();
    return on;
}
void NavMeshAgent::ResetPath() {
    if (m_system) m_system->world().ResetPath(m_handle);
}
bool NavMeshAgent::isStopped() const {
    return m_system ? m_system->world().IsStopped(m_handle) : false;
}
void NavMeshAgent::SetIsStopped(bool stopped) {
    if (m_system) m_system->world().SetStopped(m_handle, stopped);
}
float NavMeshAgent::remainingDistance() const {
    return m_system ? m_system->world().RemainingDistance(m_handle) : 0.f;
}
bool NavMeshAgent::hasPath() const {
    return m_system && m_system->world().HasPath(m_handle);
}
NavPathStatus NavMeshAgent::pathStatus() const {
    return m_system ? m_system->world().PathStatus(m_handle) : NavPathStatus::Invalid;
}
bool NavMeshAgent::isOnNavMesh() const {
    return m_system && m_system->world().IsOnNavMesh(m_handle);
}
Vector3 NavMeshAgent::velocity() const {
    return m_system ? m_system->world().Velocity(m_handle) : Vector3{};
}
void NavMeshAgent::SetVelocity(Vector3 v) {
    if (m_system) m_system->world().SetVelocity(m_handle, v);
}
Vector3 NavMeshAgent::steeringTarget() const {
    return m_system ? m_system->world().SteeringTarget(m_handle) : Vector3{};
}

void NavMeshAgent::ApplyParams() {
    if (m_system && !m_handle.IsNull()) m_system->world().SetParams(m_handle, m_params);
}
void NavMeshAgent::SetSpeed(float s) {
    m_params.speed = s;
    ApplyParams();
}
void NavMeshAgent::SetAcceleration(float a) {
    m_params.acceleration = a;
    ApplyParams();
}
void NavMeshAgent::SetStoppingDistance(float d) {
    m_params.stoppingDistance = d;
    ApplyParams();
}
void NavMeshAgent::SetRadius(float r) {
    m_params.radius = r;
    ApplyParams();
}
void NavMeshAgent::SetHeight(float h) {
    m_params.height = h;
    ApplyParams();
}
void NavMeshAgent::SetAvoidance(bool a) {
    m_params.avoidance = a;
    ApplyParams();
}

}  // namespace engine
