/*
 * Keeps a box's unscaled size; SetSize stores it before ShapeChanged, which reads it back through
 * FillShape.
 */
#include "engine/physics2d/BoxCollider2D.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 s) {
    m_size = s;
    ShapeChanged();
}

void BoxCollider2D::FillShape(ColliderDesc2D& d) const {
    d.shape = ColliderShape2D::Box;
    d.size = m_size;
}

}  // namespace engine
