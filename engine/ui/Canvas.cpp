#include "engine/ui/Canvas.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
Vector2 g_screen{1920, 1080};
}

Vector2 Canvas::ScreenSize() {
    return g_screen;
}

void Canvas::SetScreenSize(Vector2 pixels) {
    g_screen = {std::max(pixels.x, 1.f), std::max(pixels.y, 1.f)};
    std::vector<Canvas*> canvases;
    GameObject::FindObjectsOfType(canvases);
    for (Canvas* c : canvases)
        c->FitToScreen();
}

void Canvas::Awake() {
    FitToScreen();
}

void Canvas::OnEnable() {
    FitToScreen();
    UIBehaviour::OnEnable();
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == m_renderMode) return;
    m_renderMode = mode;
    FitToScreen();
    Notify(UIProperty::RenderMode);
}

void Canvas::SetSortingOrder(int order) {
    if (order == m_sortingOrder) return;
    m_sortingOrder = order;
    Notify(UIProperty::SortingOrder);
}

void Canvas::SetScaleFactor(float factor) {
    if (!(factor > 0)) {
        Debug::LogWarning("Canvas scale factor must be above 0, got " + std::to_string(factor));
        return;
    }
    if (factor == m_scaleFactor) return;
    m_scaleFactor = factor;
    FitToScreen();
    Notify(UIProperty::ScaleFactor);
}

void Canvas::FitToScreen() {
    if (m_renderMode == RenderMode::WorldSpace) return;
    // A canvas nested in another is laid out by its parent like any other rectangle.
    if (Transform* p = transform()->parent(); p && p->gameObject()->GetComponentInParent<Canvas>(true))
        return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(g_screen / m_scaleFactor);
}

}  // namespace engine
