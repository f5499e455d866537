// The geometry a UI graphic hands to its renderer, and the builder that graphics and mesh effects fill.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Mesh;

/// One vertex of UI geometry, in the graphic's local space (canvas units, its pivot at the origin).
struct UIVertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv0;
};

/// Vertices and triangle indices as a graphic builds them at each rebuild. Mesh effects receive the
/// builder after the graphic filled it, in component order, and may read, change, clear and refill it.
/// Indices outside the vertices are refused (logged); reads outside answer a default vertex.
class VertexHelper {
public:
    int currentVertCount() const { return static_cast<int>(m_vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_indices.size()); }

    /// The vertex at `index`; out of range leaves `out` as it is and answers false (logged).
    bool PopulateUIVertex(UIVertex& out, int index) const;
    /// Replaces the vertex at `index`; out of range changes nothing and answers false (logged).
    bool SetUIVertex(const UIVertex& v, int index);

    void AddVert(const UIVertex& v) { m_vertices.push_back(v); }
    void AddVert(Vector3 position, Color32 color, Vector2 uv0) {
        m_vertices.push_back({position, color, uv0});
    }
    /// Indices of vertices already added; a triangle naming another index is refused (logged).
    bool AddTriangle(int a, int b, int c);
    /// Four corners in order, as the triangles (0, 1, 2) and (2, 3, 0).
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    /// Three vertices per triangle, each added as a vertex of its own.
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
    /// The triangles as a stream, three vertices per triangle, replacing `out`'s contents.
    void GetUIVertexStream(std::vector<UIVertex>& out) const;
    void Clear();

    const std::vector<UIVertex>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }
    /// Writes the geometry into a mesh: positions, colours, texture coordinates and triangles.
    void FillMesh(Mesh& mesh) const;

private:
    std::vector<UIVertex> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace engine
