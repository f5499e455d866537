// The mesh holder beside a MeshRenderer.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
public:
    Mesh* mesh() const { return m_mesh.Get(); }
    void SetMesh(Mesh* m) { m_mesh = Ref<Mesh>(m); }

private:
    Ref<Mesh> m_mesh;
};

}  // namespace engine
