// Two-colour vertical gradients over a UI graphic's vertices.
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/BaseMeshEffect.h"

namespace widgets {

/// Colours every vertex between `bottomColor` (the lowest vertex) and `topColor` (the highest), by height.
class Gradient : public engine::BaseMeshEffect {
public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};

    void ModifyMesh(engine::VertexHelper& vh) override;
};

/// The same by whole quads: from 4 vertices on, the vertices of every complete quad (4 in a row) are
/// coloured by their height within the triangle stream's range; vertices past the last whole quad keep
/// their colour.
class VerticalGradient : public engine::BaseMeshEffect {
public:
    engine::Color32 topColor{255, 255, 255, 255};
    engine::Color32 bottomColor{0, 0, 0, 255};

    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace widgets
