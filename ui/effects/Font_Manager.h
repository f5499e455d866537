// A vertical gradient through a movable midpoint.
#pragma once

#include "ui/effects/VertexGradient.h"

namespace widgets {

/// Colours every vertex by its height t (0 the lowest vertex, 1 the highest): from `bottomColor` up to the
/// mid colour (half way between the two) at `center`, then up to `topColor`. A centre of exactly 0 paints
/// everything `bottomColor`, of exactly 1 `topColor`.
class Font_Manager : public TwoColourEffect {
public:
    float center = 0.5f;

    void ModifyMesh(engine::VertexHelper& vh) override;
    /// The colour at height t.
    engine::Color32 CenterColor(float t) const;
};

}  // namespace widgets
