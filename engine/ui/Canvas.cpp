/*
 * Keeps a screen canvas's rectangle matched to the screen and works out which camera and root
 * canvas apply. FitToScreen is the one place here that writes the rectangle; waking, enabling, a
 * screen resize and changes of mode or scale all lead to it. The setters for mode, order and scale
 * ignore an unchanged value and notify last, once the new state is in place. The resize
 * subscription is taken in OnEnable and given up in OnDisable.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Awake() {
    FitToScreen();
}

void Canvas::OnEnable() {
    // A nonzero token means the listener is already registered, so it is not added twice. The
    // lambda holds a Ref and checks it at each call instead of keeping a bare this.
    if (!m_resized)
        m_resized = Screen::resized().Add([self = Ref<Canvas>(this)](int, int) {
            if (Canvas* c = self.Get()) c->FitToScreen();
        });
    FitToScreen();
    UIBehaviour::OnEnable();
}

void Canvas::OnDisable() {
    Screen::resized().Remove(m_resized);
    // Zero marks the canvas as unsubscribed, so the next OnEnable registers again.
    m_resized = 0;
    UIBehaviour::OnDisable();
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
    // Written as a negation so that NaN, which fails every comparison, is refused too.
    if (!(factor > 0)) {
        Debug::LogWarning("Canvas scale factor must be above 0, got " + std::to_string(factor));
        return;
    }
    if (factor == m_scaleFactor) return;
    m_scaleFactor = factor;
    FitToScreen();
    Notify(UIProperty::ScaleFactor);
}

Camera* Canvas::worldCamera() const {
    return m_worldCamera.Get();
}

void Canvas::SetWorldCamera(Camera* camera) {
    m_worldCamera = camera;
}

Camera* Canvas::eventCamera() const {
    switch (m_renderMode) {
        case RenderMode::ScreenSpaceOverlay:
            return nullptr;
        case RenderMode::ScreenSpaceCamera:
            return worldCamera();
        case RenderMode::WorldSpace:
            return worldCamera() ? worldCamera() : Camera::main();
    }
    return nullptr;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    // The walk continues to the top of the hierarchy and overwrites root at each canvas, so the
    // outermost one wins even with plain objects in between.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return root;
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
    // A 1920 x 1080 screen at scale factor 2 gives a canvas of 960 x 540 units.
    rt->SetSizeDelta(Vector2(float(Screen::width()), float(Screen::height())) / m_scaleFactor);
}

}  // namespace engine
