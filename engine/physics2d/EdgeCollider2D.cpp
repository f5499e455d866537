/*
 * Replaces an edge collider's polyline, announces the change, and copies the points into the
 * description on request.
 */
#include "engine/physics2d/EdgeCollider2D.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    m_points = std::move(points);
    ShapeChanged();
}

void EdgeCollider2D::FillShape(ColliderDesc2D& d) const {
    d.shape = ColliderShape2D::Edge;
    d.points = m_points;
}

}  // namespace engine
