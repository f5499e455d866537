/*
 * Holds a mesh's vertices, triangle indices, colours and texture coordinates, and checks new data
 * against the vertices already set. Vertices therefore go in first: setting them drops colours and
 * coordinates of another count, and a non-empty list of anything else given to a mesh without
 * vertices is refused. The Set methods take over the list they are passed, while the Assign
 * methods copy into the buffers the mesh already has.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Mesh* Mesh::Create(std::string name) {
    RenderSystem* rs = RenderSystem::Get();
    if (!rs) {
        Debug::LogError("Mesh::Create without a running player; ignored");
        return nullptr;
    }
    return rs->Own(std::make_unique<Mesh>(std::move(name)));
}

void Mesh::DestroyNow() {
    if (RenderSystem* rs = RenderSystem::Find()) rs->Release(this);
}

// The test is on count alone: 4 new vertices over 4 old ones keep the old coordinates, 5 drop
// them.
void Mesh::DropStalePerVertex() {
    // Per-vertex data of another vertex count no longer describes these vertices.
    if (m_colors.size() != m_vertices.size()) m_colors.clear();
    if (m_uv.size() != m_vertices.size()) m_uv.clear();
}

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    m_vertices = std::move(vertices);
    DropStalePerVertex();
}

void Mesh::AssignVertices(const std::vector<Vector3>& vertices) {
    m_vertices.assign(vertices.begin(), vertices.end());
    DropStalePerVertex();
}

namespace {
template <class T>
bool SetPerVertex(const Mesh& mesh, const char* what, std::vector<T>& dst, std::vector<T>& src) {
    // An empty list passes whatever the vertex count, which is how a caller removes the colours or
    // coordinates.
    if (!src.empty() && src.size() != mesh.vertices().size()) {
        Debug::LogError("Mesh " + mesh.GetName() + ": " + std::to_string(src.size()) + " " + what + " for " +
                        std::to_string(mesh.vertices().size()) + " vertices; ignored");
        return false;
    }
    dst = std::move(src);
    return true;
}
}  // namespace

bool Mesh::SetColors32(std::vector<Color32> colors) {
    return SetPerVertex(*this, "colours", m_colors, colors);
}

bool Mesh::SetUVs(std::vector<Vector2> uv) {
    return SetPerVertex(*this, "texture coordinates", m_uv, uv);
}

// Checks the whole list before the caller stores any of it, so a refusal leaves the old triangles
// whole. An empty list passes. With 4 vertices, indices 0 to 3 are valid and 4 is refused.
bool Mesh::TrianglesFit(const std::vector<int>& triangles) const {
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh " + GetName() + ": triangle index count is not a multiple of 3; ignored");
        return false;
    }
    for (int i : triangles) {
        if (i < 0 || i >= vertexCount()) {
            Debug::LogError("Mesh " + GetName() + ": triangle index " + std::to_string(i) +
                            " is outside the vertices; ignored");
            return false;
        }
    }
    return true;
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
    if (!TrianglesFit(triangles)) return false;
    m_triangles = std::move(triangles);
    return true;
}

bool Mesh::AssignTriangles(const std::vector<int>& triangles) {
    if (!TrianglesFit(triangles)) return false;
    m_triangles.assign(triangles.begin(), triangles.end());
    return true;
}

void Mesh::Clear(bool /*keepVertexLayout*/) {
    m_vertices.clear();
    m_triangles.clear();
    m_colors.clear();
    m_uv.clear();
}

}  // namespace engine
