/*
 * Holds a box's centre and size; each setter ends in ShapeChanged so an attached collider's world
 * shape follows.
 */
#include "engine/physics/BoxCollider.h"

namespace engine {

void BoxCollider::SetCenter(Vector3 c) {
    m_center = c;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 s) {
    m_size = s;
    ShapeChanged();
}

void BoxCollider::FillShape(ColliderDesc& d) const {
    d.shape = ColliderShape::Box;
    d.center = m_center;
    d.size = m_size;
}

}  // namespace engine
