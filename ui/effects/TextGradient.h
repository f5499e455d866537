// Per-glyph gradients in four directions with an optional drop shadow.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/VertexHelper.h"
#include "ui/effects/VertexGradient.h"

namespace engine {
class Mesh;
}

namespace widgets {

/// Recolours a text's triangle stream glyph by glyph (six stream vertices each: two triangles) with the top
/// and bottom colours in the pattern of `gradientDirection`; with `useEffect`, each vertex also gets a copy
/// drawn first, moved by `effectDistance` in `effectColor` (the shadow). Every rebuild writes the stream's
/// vertex count to the console and copies the geometry as it was before this effect into `mesh`.
class TextGradient : public TwoColourEffect {
public:
    enum class GradientDirection : int32_t {
        Horizontal = 0,
        Vertical = 1,
        LeftUpToRightDown = 2,
        LeftDownToRightUp = 3,
    };
    static constexpr int DefautlVertexNumPerFont = 6;

    ~TextGradient() override;

    GradientDirection gradientDirection = GradientDirection::Horizontal;
    bool useEffect = false;
    engine::Color effectColor{0, 0, 0, 0.5f};
    engine::Vector2 effectDistance{1, -1};
    /// The stream of the last rebuild, as this effect left it.
    std::vector<engine::UIVertex> vertexBuffers;

    /// The geometry before this effect, from the last rebuild (made on first use); null before it.
    engine::Mesh* mesh() const;

    void ModifyMesh(engine::VertexHelper& vh) override;

protected:
    void OnDestroy() override;

private:
    engine::Ref<engine::Mesh> m_mesh;
};

}  // namespace widgets
