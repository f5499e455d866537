// What the gradient effects share: their two colours, the height range of a set of vertices and a vertex's
// place in it.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/VertexHelper.h"

namespace widgets {

struct HeightRange {
    float min = 0, max = 0;
    /// (y - min) / (max - min), unclamped; 0 when the vertices have no height (one line of points, a
    /// flattened glyph), so every vertex takes the bottom colour instead of NaN.
    float Fraction(float y) const { return max > min ? (y - min) / (max - min) : 0.f; }
};

HeightRange HeightOf(const std::vector<engine::UIVertex>& vertices);

/// A mesh effect that paints between a top and a bottom colour: white over black unless set.
class TwoColourEffect : public engine::BaseMeshEffect {
public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};
};

}  // namespace widgets
