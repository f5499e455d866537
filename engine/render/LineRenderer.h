// A polyline drawn with a width (the brick game's aim line).
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer final : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Line; }

    int positionCount() const { return static_cast<int>(m_positions.size()); }
    /// New points are at the origin; negatives read as 0.
    void SetPositionCount(int n);
    /// An index outside the points is refused (logged).
    void SetPosition(int index, Vector3 p);
    /// The point, or zero (logged) for an index outside the points.
    Vector3 GetPosition(int index) const;
    /// Replaces the points and their count.
    void SetPositions(std::vector<Vector3> points) { m_positions = std::move(points); }
    const std::vector<Vector3>& positions() const { return m_positions; }

    /// World units; default 1 at both ends.
    float startWidth() const { return m_startWidth; }
    void SetStartWidth(float w) { m_startWidth = w; }
    float endWidth() const { return m_endWidth; }
    void SetEndWidth(float w) { m_endWidth = w; }
    Color startColor() const { return m_startColor; }
    void SetStartColor(Color c) { m_startColor = c; }
    Color endColor() const { return m_endColor; }
    void SetEndColor(Color c) { m_endColor = c; }
    /// Points in world space (default) or in the object's local space.
    bool useWorldSpace() const { return m_worldSpace; }
    void SetUseWorldSpace(bool w) { m_worldSpace = w; }
    bool loop() const { return m_loop; }
    void SetLoop(bool l) { m_loop = l; }

private:
    std::vector<Vector3> m_positions;
    float m_startWidth = 1;
    float m_endWidth = 1;
    Color m_startColor = Color::white();
    Color m_endColor = Color::white();
    bool m_worldSpace = true;
    bool m_loop = false;
};

}  // namespace engine
