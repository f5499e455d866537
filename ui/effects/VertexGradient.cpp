/*
 * Finds the lowest and highest vertex in one pass, seeded from the first vertex so that a range
 * wholly above or below zero comes out right. An empty list gives 0 to 0.
 */
#include "ui/effects/VertexGradient.h"

#include <algorithm>

namespace widgets {

HeightRange HeightOf(const std::vector<engine::UIVertex>& vertices) {
    HeightRange r;
    if (vertices.empty()) return r;
    r.min = r.max = vertices.front().position.y;
    for (const engine::UIVertex& v : vertices) {
        r.min = std::min(r.min, v.position.y);
        r.max = std::max(r.max, v.position.y);
    }
    return r;
}

}  // namespace widgets
