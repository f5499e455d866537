// Two-colour vertical gradients over a UI graphic's vertices.
#pragma once

#include "ui/effects/VertexGradient.h"

namespace widgets {

/// Colours every vertex between `bottomColor` (the lowest vertex) and `topColor` (the highest), by height.
class Gradient : public TwoColourEffect {
public:
    void ModifyMesh(engine::VertexHelper& vh) override;
};

/// The same by whole quads: from 4 vertices on, the vertices of every complete quad (4 in a row) are
/// coloured by their height within the triangle stream's range; vertices past the last whole quad keep
/// their colour.
class VerticalGradient : public TwoColourEffect {
public:
    void ModifyMesh(engine::VertexHelper& vh) override;
};

}  // namespace widgets
