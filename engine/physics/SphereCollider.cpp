/*
 * Keeps a sphere's centre and radius unscaled and hands them over through FillShape; each setter
 * stores first, then calls ShapeChanged.
 */
#include "engine/physics/SphereCollider.h"

namespace engine {

void SphereCollider::SetCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}

void SphereCollider::FillShape(ColliderDesc& d) const {
    d.shape = ColliderShape::Sphere;
    d.center = m_center;
    d.radius = m_radius;
}

}  // namespace engine
