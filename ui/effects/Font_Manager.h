// A vertical gradient through a movable midpoint.
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/BaseMeshEffect.h"

namespace widgets {

/// Colours every vertex by its height t (0 the lowest vertex, 1 the highest): from `bottomColor` up to the
/// mid colour (half way between the two) at `center`, then up to `topColor`. A centre of exactly 0 paints
/// everything `bottomColor`, of exactly 1 `topColor`.
class Font_Manager : public engine::BaseMeshEffect {
public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};
    float center = 0.5f;

    void ModifyMesh(engine::VertexHelper& vh) override;
    /// The colour at height t.
    engine::Color32 CenterColor(float t) const;
};

}  // namespace widgets
