/*
 * Keeps a circle's unscaled radius; SetRadius stores it before ShapeChanged, which reads it back
 * through FillShape.
 */
#include "engine/physics2d/CircleCollider2D.h"

namespace engine {

void CircleCollider2D::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}

void CircleCollider2D::FillShape(ColliderDesc2D& d) const {
    d.shape = ColliderShape2D::Circle;
    d.radius = m_radius;
}

}  // namespace engine
