/*
 * Holds a capsule's centre, radius, height and axis, and passes each accepted change on through
 * ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <string>

#include "engine/core/Debug.h"

namespace engine {

void CapsuleCollider::SetCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}

// Stored as given: MakeGeo floors the straight part at zero, so height 0.5 with radius 0.5 acts as
// a sphere.
void CapsuleCollider::SetHeight(float h) {
    m_height = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int d) {
    if (d < 0 || d > 2) {
        Debug::LogError("CapsuleCollider.direction must be 0, 1 or 2 (got " + std::to_string(d) + ")");
        return;
    }
    m_direction = d;
    ShapeChanged();
}

void CapsuleCollider::FillShape(ColliderDesc& d) const {
    d.shape = ColliderShape::Capsule;
    d.center = m_center;
    d.radius = m_radius;
    d.height = m_height;
    d.direction = m_direction;
}

}  // namespace engine
