/*
 * Builds UI geometry in a vertex list and an index list, then copies both into a mesh. Indices are
 * checked when a triangle is added, and the vertex list shrinks only in Clear, which empties the
 * indices too. That is why reading the stream and filling the mesh can follow stored indices
 * unchecked.
 */
#include "engine/ui/VertexHelper.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {
void OutOfRange(const char* what, int index, int count) {
    Debug::LogError(std::string("VertexHelper.") + what + ": vertex " + std::to_string(index) + " of " +
                    std::to_string(count));
}
}  // namespace

bool VertexHelper::PopulateUIVertex(UIVertex& out, int index) const {
    // With 4 vertices, 0 to 3 pass and 4 is refused. The cast to size_t further down relies on
    // negatives having been turned away here.
    if (index < 0 || index >= currentVertCount()) {
        OutOfRange("PopulateUIVertex", index, currentVertCount());
        return false;
    }
    out = m_vertices[size_t(index)];
    return true;
}

bool VertexHelper::SetUIVertex(const UIVertex& v, int index) {
    if (index < 0 || index >= currentVertCount()) {
        OutOfRange("SetUIVertex", index, currentVertCount());
        return false;
    }
    m_vertices[size_t(index)] = v;
    return true;
}

bool VertexHelper::AddTriangle(int a, int b, int c) {
    const int n = currentVertCount();
    // All three are tested before the insert, so a refused triangle adds nothing and the index
    // count stays a multiple of three.
    for (int i : {a, b, c})
        if (i < 0 || i >= n) {
            OutOfRange("AddTriangle", i, n);
            return false;
        }
    m_indices.insert(m_indices.end(), {a, b, c});
    return true;
}

void VertexHelper::AddUIVertexQuad(const UIVertex (&quad)[4]) {
    const int start = currentVertCount();
    for (const UIVertex& v : quad)
        m_vertices.push_back(v);
    // With 4 vertices already present this adds 4, 5, 6, 6, 7, 4; the two triangles share corners
    // 4 and 6.
    m_indices.insert(m_indices.end(), {start, start + 1, start + 2, start + 2, start + 3, start});
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
    // A stream of a length that is not a multiple of 3 keeps its last vertices without a triangle.
    const int start = currentVertCount();
    m_vertices.insert(m_vertices.end(), stream.begin(), stream.end());
    // Integer division cuts the remainder: 7 vertices give 7 / 3 * 3 = 6 indices.
    const int whole = static_cast<int>(stream.size() / 3 * 3);
    for (int i = 0; i < whole; ++i)
        m_indices.push_back(start + i);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& out) const {
    out.clear();
    out.reserve(m_indices.size());
    // A corner shared by two triangles is copied for each use, so one quad of 4 vertices comes out
    // as 6.
    for (int i : m_indices)
        out.push_back(m_vertices[size_t(i)]);
}

void VertexHelper::Clear() {
    m_vertices.clear();
    m_indices.clear();
}

void VertexHelper::FillMesh(Mesh& mesh) const {
    std::vector<Vector3> positions;
    std::vector<Color32> colors;
    std::vector<Vector2> uv;
    positions.reserve(m_vertices.size());
    colors.reserve(m_vertices.size());
    uv.reserve(m_vertices.size());
    // One pass fills the three arrays, so entry i in each belongs to vertex i, as the indices
    // expect.
    for (const UIVertex& v : m_vertices) {
        positions.push_back(v.position);
        colors.push_back(v.color);
        uv.push_back(v.uv0);
    }
    mesh.Clear();
    mesh.SetVertices(std::move(positions));
    mesh.SetColors32(std::move(colors));
    mesh.SetUVs(std::move(uv));
    // The temporary arrays are moved into the mesh, but the builder keeps its own indices and can
    // be read again afterwards.
    mesh.SetTriangles(m_indices);
}

}  // namespace engine
