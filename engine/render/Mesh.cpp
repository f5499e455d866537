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

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    m_vertices = std::move(vertices);
}

bool Mesh::SetTriangles(std::vector<int> triangles) {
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
    m_triangles = std::move(triangles);
    return true;
}

void Mesh::Clear(bool /*keepVertexLayout*/) {
    m_vertices.clear();
    m_triangles.clear();
}

}  // namespace engine
