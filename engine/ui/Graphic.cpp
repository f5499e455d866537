/*
 * Turns property changes into deferred mesh builds. Setters ignore equal values, mark what the
 * change affects and then notify. Vertex and layout marks are ignored while the widget is not
 * live, and OnEnable makes up for that by marking everything again. Rebuild later runs
 * OnPopulateMesh, passes the builder through the mesh effects and stores the result. Raycast
 * stands apart: it lets filters up the parent chain refuse a hit.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/BaseMeshEffect.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::SetColor(Color c) {
    if (c == m_color) return;
    m_color = c;
    SetVerticesDirty();
    Notify(UIProperty::Color);
}

void Graphic::SetRaycastTarget(bool value) {
    if (value == m_raycastTarget) return;
    m_raycastTarget = value;
    Notify(UIProperty::RaycastTarget);
}

Material* Graphic::material() const {
    return m_material.Get();
}

void Graphic::SetMaterial(Material* material) {
    if (Ref<Material>(material) == m_material) return;
    m_material = material;
    SetMaterialDirty();
    Notify(UIProperty::Material);
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::SetVerticesDirty() {
    if (!isActiveAndEnabled()) return;
    m_verticesDirty = true;
    CanvasUpdateRegistry::RegisterGraphicForRebuild(this);
}

void Graphic::SetMaterialDirty() {
    // Materials are read when the renderer draws; nothing is cached here.
}

void Graphic::SetLayoutDirty() {
    if (!isActiveAndEnabled()) return;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void Graphic::Rebuild() {
    VertexHelper vh;
    OnPopulateMesh(vh);
    if (GameObject* go = gameObject()) {
        std::vector<BaseMeshEffect*> effects;
        go->GetComponents(effects);
        // The effects share one builder, so each works on what the earlier ones left.
        for (BaseMeshEffect* e : effects)
            if (e->isActiveAndEnabled()) e->ModifyMesh(vh);
    }
    m_geometry.vertices = vh.vertices();
    m_geometry.indices = vh.indices();
    m_verticesDirty = false;
    ++m_rebuildCount;
}

bool Graphic::Raycast(Vector2 screenPoint, Camera* eventCamera) const {
    std::vector<ICanvasRaycastFilter*> filters;
    // Starts at the graphic's own object and climbs to the root; the first refusal settles the
    // answer.
    for (Transform* t = transform(); t; t = t->parent()) {
        filters.clear();
        t->gameObject()->GetComponents(filters);
        for (ICanvasRaycastFilter* f : filters) {
            // A filter that is no Behaviour has no enabled state, so it is always asked.
            if (auto* b = dynamic_cast<Behaviour*>(f); b && !b->isActiveAndEnabled()) continue;
            if (!f->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
        }
    }
    return true;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (const RectTransform* rt = rectTransform()) AddQuad(vh, rt->rect(), Color32::FromColor(m_color));
}

void Graphic::AddQuad(VertexHelper& vh, const Rect& r, Color32 color) const {
    // Corners run around the rectangle, and the texture coordinates follow them: for x 0..100 and
    // y 0..50, the third vertex (100, 50) gets (1, 1).
    const UIVertex quad[4] = {
        {{r.xMin(), r.yMin(), 0}, color, {0, 0}},
        {{r.xMin(), r.yMax(), 0}, color, {0, 1}},
        {{r.xMax(), r.yMax(), 0}, color, {1, 1}},
        {{r.xMax(), r.yMin(), 0}, color, {1, 0}},
    };
    vh.AddUIVertexQuad(quad);
}

void Graphic::OnEnable() {
    UIBehaviour::OnEnable();
    SetAllDirty();
}

void Graphic::OnDisable() {
    // The layout around it changes; it must be rebuilt anyway when it shows again.
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    // Set directly, without registering for a rebuild; OnEnable registers the graphic when it
    // returns.
    m_verticesDirty = true;
    UIBehaviour::OnDisable();
}

void Graphic::OnRectTransformDimensionsChange() {
    if (!isActiveAndEnabled()) return;
    // Needed even during a layout pass, since the default quad is built from the rectangle that
    // just changed.
    SetVerticesDirty();
    // The layout pass itself resizes rectangles; marking again from inside it would loop.
    if (!CanvasUpdateRegistry::IsRebuildingLayout()) SetLayoutDirty();
}

}  // namespace engine
