/*
 * Keeps an obstacle in the mesh world in step with a cylinder around a game object. Place creates
 * or updates it from WorldShape, Push calls Place again when the shape differs from m_placed, and
 * the setters go through Place too. A carving obstacle holds no handle, so Push skips it.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavSystem.h"

namespace engine {

NavMeshObstacle::~NavMeshObstacle() {
    Release();
}

NavBakedObstacle NavMeshObstacle::WorldShape() const {
    NavBakedObstacle o;
    o.shape = NavBakedObstacle::Shape::Cylinder;
    const Transform& t = *transform();
    Vector3 s = t.lossyScale();
    o.center = t.TransformPoint(m_center);
    // With scale (2, 3, -4), radius 0.5 and height 2 this gives radius 2 and height 6; fabs keeps
    // mirrored objects positive.
    o.radius = m_radius * std::max(std::fabs(s.x), std::fabs(s.z));
    o.height = m_height * std::fabs(s.y);
    return o;
}

void NavMeshObstacle::OnEnable() {
    m_system = NavSystem::Get();
    if (!m_system) return;
    // OnDisable keeps the list entry, so look before adding.
    if (std::find(m_system->m_obstacles.begin(), m_system->m_obstacles.end(), this) ==
        m_system->m_obstacles.end())
        m_system->m_obstacles.push_back(this);
    Place();
}

void NavMeshObstacle::OnDisable() {
    if (m_system && !m_handle.IsNull()) m_system->world().RemoveObstacle(m_handle);
    m_handle = {};
}

void NavMeshObstacle::OnRemoved() {
    Behaviour::OnRemoved();
    Release();
}

void NavMeshObstacle::Release() {
    if (!m_system) return;
    if (!m_handle.IsNull()) m_system->world().RemoveObstacle(m_handle);
    auto& list = m_system->m_obstacles;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    m_handle = {};
    // Makes a second call, from the destructor after OnRemoved, do nothing.
    m_system = nullptr;
}

void NavMeshObstacle::Place() {
    if (!m_system || !isActiveAndEnabled()) return;
    if (m_carving) {  // in the mesh instead, from the next build
        if (!m_handle.IsNull()) m_system->world().RemoveObstacle(m_handle);
        m_handle = {};
        return;
    }
    // The shape's center is its middle: at y 3 with height 2, the base passed on lies at y 2.
    NavBakedObstacle s = WorldShape();
    // The crowd sees obstacles at their base height, like agents.
    Vector3 base = s.center - Vector3{0, s.height * 0.5f, 0};
    if (m_handle.IsNull())
        m_handle = m_system->world().AddObstacle(base, s.radius, s.height);
    else
        m_system->world().SetObstacle(m_handle, base, s.radius, s.height);
    m_placed = s;
}

void NavMeshObstacle::Push() {
    if (m_handle.IsNull()) return;
    NavBakedObstacle s = WorldShape();
    if (s.center == m_placed.center && s.radius == m_placed.radius && s.height == m_placed.height) return;
    Place();
}

void NavMeshObstacle::SetRadius(float r) {
    m_radius = r;
    Place();
}
void NavMeshObstacle::SetHeight(float h) {
    m_height = h;
    Place();
}
void NavMeshObstacle::SetCenter(Vector3 c) {
    m_center = c;
    Place();
}
void NavMeshObstacle::SetCarving(bool c) {
    m_carving = c;
    Place();
}

}  // namespace engine
