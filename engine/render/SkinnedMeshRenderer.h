#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// A renderer of a mesh deformed by the clip player's pose; here it keeps its mesh and materials.
class SkinnedMeshRenderer final : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::SkinnedMesh; }
    Mesh* sharedMesh() const { return m_mesh.Get(); }
    void SetSharedMesh(Mesh* m) { m_mesh = Ref<Mesh>(m); }

private:
    Ref<Mesh> m_mesh;
};

}  // namespace engine
