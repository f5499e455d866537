// What the vertical gradient effects share: the height range of a set of vertices and a vertex's place in it.
#pragma once

#include <vector>

#include "engine/ui/VertexHelper.h"

namespace widgets {

struct HeightRange {
    float min = 0, max = 0;
    /// (y - min) / (max - min), unclamped; 0 when the vertices have no height (one line of points, a
    /// flattened glyph), so every vertex takes the bottom colour instead of NaN.
    float Fraction(float y) const { return max > min ? (y - min) / (max - min) : 0.f; }
};

HeightRange HeightOf(const std::vector<engine::UIVertex>& vertices);

}  // namespace widgets
