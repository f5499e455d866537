/*
 * Expands a text mesh into a triangle stream, recolours it six vertices at a time from a pattern
 * table, doubles it when a shadow is wanted, and puts the result back in place of the helper's
 * content. The incoming geometry is first copied into a mesh that this object creates on first use
 * and destroys in OnDestroy.
 */
#include "ui/effects/TextGradient.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"

namespace widgets {

namespace {

// Which of the six stream vertices of a glyph take the top colour, per direction.
constexpr bool kTop[4][6] = {
    {true, true, false, false, false, true},   // Horizontal
    {true, false, false, false, true, true},   // Vertical
    {true, false, true, true, false, true},    // LeftUpToRightDown
    {false, true, false, false, true, false},  // LeftDownToRightUp
};

}  // namespace

// Defined here, where engine::Mesh is a complete type; the header only forward-declares it.
TextGradient::~TextGradient() = default;

engine::Mesh* TextGradient::mesh() const {
    return m_mesh.Get();
}

void TextGradient::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled()) return;
    vh.GetUIVertexStream(vertexBuffers);
    const int count = static_cast<int>(vertexBuffers.size());
    engine::Debug::Log(std::to_string(count));

    if (m_mesh.IsNull()) m_mesh = engine::Mesh::Create(GetName() + " gradient");
    // Has to run before vh.Clear(), while the helper still holds the incoming geometry.
    if (engine::Mesh* m = m_mesh.Get()) vh.FillMesh(*m);

    const int direction = static_cast<int>(gradientDirection);
    // Keeps a value outside the enum from indexing past kTop; the glyphs then keep their incoming
    // colours, and the shadow is still added.
    if (direction >= 0 && direction < 4) {
        for (int i = 0; i < count; i += DefautlVertexNumPerFont)
            for (int j = 0; j < DefautlVertexNumPerFont && i + j < count; ++j)
                vertexBuffers[size_t(i + j)].color = kTop[direction][j] ? topColor : bottomColor;
    }

    if (useEffect) {
        if (vertexBuffers.capacity() < size_t(2 * count)) vertexBuffers.reserve(size_t(2 * count));
        const engine::Color32 shadow = engine::Color32::FromColor(effectColor);
        for (int k = 0; k < count; ++k) {
            // The unshifted copy goes to the end and the original slot becomes the shadow, so
            // shadows are drawn first and the glyphs over them. With 6 vertices, slots 0 to 5 are
            // shadow and 6 to 11 text.
            vertexBuffers.push_back(vertexBuffers[size_t(k)]);
            engine::UIVertex& v = vertexBuffers[size_t(k)];
            v.position.x += effectDistance.x;
            v.position.y += effectDistance.y;
            v.color = shadow;
        }
    }
    vh.Clear();
    vh.AddUIVertexTriangleStream(vertexBuffers);
}

void TextGradient::OnDestroy() {
    if (engine::Mesh* m = m_mesh.Get()) engine::Object::Destroy(m);
    TwoColourEffect::OnDestroy();
}

}  // namespace widgets
