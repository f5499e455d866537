// Meshes: vertices and triangles as code builds them (the metaball renderer rebuilds one every frame).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Mesh final : public Object {
public:
    /// A new empty mesh of the player's render assets. Null without a running player.
    static Mesh* Create(std::string name = {});

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<int>& triangles() const { return m_triangles; }
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }
    void SetVertices(std::vector<Vector3> vertices);
    /// Per-vertex colours and first texture coordinates; empty, or one per vertex (what a real device
    /// would upload). A list of another length is refused (logged) and the old one stays.
    const std::vector<Color32>& colors32() const { return m_colors; }
    bool SetColors32(std::vector<Color32> colors);
    const std::vector<Vector2>& uv() const { return m_uv; }
    bool SetUVs(std::vector<Vector2> uv);
    /// Indices, three per triangle. A count that is not a multiple of 3 or an index outside the vertices
    /// is refused (logged) and the triangles stay as they were.
    bool SetTriangles(std::vector<int> triangles);
    /// The same as SetVertices / SetTriangles, copying into the mesh's own buffers, so a mesh rewritten every
    /// frame with lists of steady sizes allocates nothing.
    void AssignVertices(const std::vector<Vector3>& vertices);
    bool AssignTriangles(const std::vector<int>& triangles);
    /// Empties the mesh (its buffers are kept for the next fill); keepVertexLayout only matters to a real
    /// device.
    void Clear(bool keepVertexLayout = true);
    /// Marks the mesh as rewritten often.
    void MarkDynamic() { m_dynamic = true; }
    bool isDynamic() const { return m_dynamic; }

    explicit Mesh(std::string name) : Object(std::move(name)) {}

private:
    void DestroyNow() override;
    bool TrianglesFit(const std::vector<int>& triangles) const;
    void DropStalePerVertex();
    std::vector<Vector3> m_vertices;
    std::vector<int> m_triangles;
    std::vector<Color32> m_colors;
    std::vector<Vector2> m_uv;
    bool m_dynamic = false;
};

}  // namespace engine
