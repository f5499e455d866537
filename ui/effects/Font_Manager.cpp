/*
 * Recolours a mesh by vertex height along two linear ramps that meet at `center`. The height range
 * is measured over the whole mesh first, then each vertex is read, coloured and written back.
 */
#include "ui/effects/Font_Manager.h"

#include <algorithm>

#include "ui/effects/VertexGradient.h"

namespace widgets {

using engine::Color32;

Color32 Font_Manager::CenterColor(float t) const {
    // The two early returns keep both divisions below from meeting a zero divisor. With center
    // 0.25, t 0.625 gives (0.625 - 0.25) / 0.75 = 0.5, half way from mid to topColor.
    if (center == 0) return bottomColor;
    if (center == 1) return topColor;
    const Color32 mid = Color32::Lerp(bottomColor, topColor, 0.5f);
    if (t < center) return Color32::Lerp(bottomColor, mid, std::clamp(t / center, 0.f, 1.f));
    return Color32::Lerp(mid, topColor, std::clamp((t - center) / (1 - center), 0.f, 1.f));
}

void Font_Manager::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled() || vh.currentVertCount() < 1) return;
    const HeightRange range = HeightOf(vh.vertices());
    engine::UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        v.color = CenterColor(range.Fraction(v.position.y));
        vh.SetUIVertex(v, i);
    }
}

}  // namespace widgets
