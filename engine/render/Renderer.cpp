/*
 * Keeps a renderer's material slots and the private copies made from them. The shared accessors
 * hand out slots as they are, while material() and materials() go through InstanceOf, which swaps
 * a copy into the slot; OnRemoved destroys those copies.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Renderer::Renderer() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Register(this);
}

Renderer::~Renderer() = default;

bool Renderer::isVisible() const {
    return m_enabled && gameObject() && gameObject()->activeInHierarchy() && !IsDestroying();
}

Material* Renderer::sharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials[0].Get();
}

void Renderer::SetSharedMaterial(Material* m) {
    if (m_materials.empty())
        m_materials.emplace_back(m);
    else
        m_materials[0] = Ref<Material>(m);
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(m_materials.size());
    for (const auto& r : m_materials)
        out.push_back(r.Get());
    return out;
}

void Renderer::SetSharedMaterials(const std::vector<Material*>& materials) {
    m_materials.clear();
    for (Material* m : materials)
        m_materials.emplace_back(m);
}

Material* Renderer::InstanceOf(size_t slot) {
    if (slot >= m_materials.size()) return nullptr;
    Material* current = m_materials[slot].Get();
    if (!current) return nullptr;
    // A slot already holding one of this renderer's copies is returned as is, so repeated calls
    // copy once. With one shared material in slots 0 and 1, each slot still gets its own copy,
    // since the list holds copies, not their sources.
    for (const auto& own : m_instances)
        if (own.Get() == current) return current;
    Material* copy = Material::Copy(current);
    if (!copy) return current;
    copy->SetName(current->GetName() + " (Instance)");
    m_instances.emplace_back(copy);
    m_materials[slot] = Ref<Material>(copy);
    return copy;
}

Material* Renderer::material() {
    return InstanceOf(0);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> out;
    out.reserve(m_materials.size());
    for (size_t i = 0; i < m_materials.size(); ++i)
        out.push_back(InstanceOf(i));
    return out;
}

void Renderer::OnRemoved() {
    // Goes by m_instances, not the slots, so a copy since replaced in its slot is destroyed too.
    for (auto& own : m_instances)
        if (Material* m = own.Get()) Object::DestroyImmediate(m);
    m_instances.clear();
}

}  // namespace engine
