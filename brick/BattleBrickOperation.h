// The aiming line: a straight segment from the turret toward the touch point, or for turret kind 2 a
// polyline along the ball's path through its first bounces off bricks and walls.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {
class LineRenderer;
}

namespace BattleBrick {

class BattleBrickOperation : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BattleBrick.BattleBrickOperation";
    /// The preview never holds more points than this, whatever m_tipsAngle says.
    static constexpr int kMaxPreviewPoints = 64;

    /// The line drawer, on a child object (editor-set); showing the line shows that object.
    engine::Ref<engine::LineRenderer> m_lineRender;
    /// Start and end width. Default 0.2.
    float m_size = 0.2f;

    /// Shows the line from the start point toward the end point (world points).
    void SetLinePos(engine::Vector3 startPoint, engine::Vector3 endPoint);
    void HideLineRender();
    /// Nearest first, in place; equal distances keep their order.
    void Sort(std::vector<engine::RaycastHit2D>& array) const;

    /// Ray casts the last bounce preview made.
    int lastCastCount() const { return m_lastCasts; }

private:
    std::vector<engine::Vector3> Preview(engine::Vector3 startPoint, engine::Vector3 end, int tipsAngle);
    void Show(std::vector<engine::Vector3> points);

    int m_lastCasts = 0;
    std::vector<engine::RaycastHit2D> m_hits;
};

}  // namespace BattleBrick
