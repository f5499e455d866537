/*
 * Two mesh effects that blend between two colours in one linear ramp over height. The first
 * measures and colours the plain vertex list; the second measures the triangle stream but writes
 * back by plain vertex index, in groups of four.
 */
#include "ui/effects/Gradient.h"

#include <algorithm>
#include <vector>

#include "ui/effects/VertexGradient.h"

namespace widgets {

using engine::Color32;
using engine::UIVertex;

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled() || vh.currentVertCount() < 1) return;
    const HeightRange range = HeightOf(vh.vertices());
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        v.color = Color32::Lerp(bottomColor, topColor, std::clamp(range.Fraction(v.position.y), 0.f, 1.f));
        vh.SetUIVertex(v, i);
    }
}

void VerticalGradient::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled() || vh.currentVertCount() <= 3) return;
    std::vector<UIVertex> stream;
    vh.GetUIVertexStream(stream);
    const HeightRange range = HeightOf(stream);
    UIVertex v;
    // Integer division drops an incomplete last quad: 10 vertices give 2 quads, so indices 0 to 7
    // are coloured and 8 and 9 are not touched.
    const int quads = vh.currentVertCount() / 4;
    for (int q = 0; q < quads; ++q)
        for (int j = 0; j < 4; ++j) {
            vh.PopulateUIVertex(v, 4 * q + j);
            v.color =
                Color32::Lerp(bottomColor, topColor, std::clamp(range.Fraction(v.position.y), 0.f, 1.f));
            vh.SetUIVertex(v, 4 * q + j);
        }
}

}  // namespace widgets
