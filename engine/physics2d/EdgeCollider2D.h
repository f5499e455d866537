#pragma once

#include <vector>

#include "engine/physics2d/Collider2D.h"

namespace engine {

/// A polyline that collides on both sides. Default: from (-0.5, 0) to (0.5, 0).
class EdgeCollider2D final : public Collider2D {
public:
    const std::vector<Vector2>& points() const { return m_points; }
    /// Fewer than two points make an edge that collides with nothing (logged).
    void SetPoints(std::vector<Vector2> points);
    int pointCount() const { return int(m_points.size()); }

protected:
    void FillShape(ColliderDesc2D& desc) const override;

private:
    std::vector<Vector2> m_points{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace engine
