// What draws an object: the base of mesh, skinned mesh, line and particle renderers, with its materials.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Material;

enum class RendererKind : int32_t { Mesh = 0, SkinnedMesh = 1, Line = 2, Particle = 3 };

/// A renderer draws one sub-mesh per material slot, when it is enabled and its object is active in the
/// hierarchy, for every camera whose culling mask holds the object's layer. The recording renderer notes
/// each draw instead of drawing.
class Renderer : public Component {
public:
    ~Renderer() override;

    virtual RendererKind kind() const = 0;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool e) { m_enabled = e; }
    /// Enabled, on an object active in the hierarchy.
    bool isVisible() const;

    /// The material of slot 0, shared with whoever else uses it; null when there is none.
    Material* sharedMaterial() const;
    void SetSharedMaterial(Material* m);
    std::vector<Material*> sharedMaterials() const;
    void SetSharedMaterials(const std::vector<Material*>& materials);
    int materialCount() const { return static_cast<int>(m_materials.size()); }

    /// This renderer's own copy of slot 0: made from the shared material on first use and kept in the
    /// slot, so changing it changes this renderer only. The copy is freed with the renderer. Null when the
    /// slot is empty.
    Material* material();
    /// Own copies of every slot, made as for material().
    std::vector<Material*> materials();
    /// Puts a material in slot 0 as it is (no copy).
    void SetMaterial(Material* m) { SetSharedMaterial(m); }

    /// Draw order among renderers of one render queue; lower first. Default 0.
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int o) { m_sortingOrder = o; }

protected:
    Renderer();
    void OnRemoved() override;

private:
    Material* InstanceOf(size_t slot);

    std::vector<Ref<Material>> m_materials;
    std::vector<Ref<Material>> m_instances;  // copies this renderer made and frees
    int m_sortingOrder = 0;
    bool m_enabled = true;
};

class MeshRenderer final : public Renderer {
public:
    RendererKind kind() const override { return RendererKind::Mesh; }
};

}  // namespace engine
