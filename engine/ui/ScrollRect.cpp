/*
 * Moves a content rectangle under a fixed view in answer to drags, the wheel, code that sets a
 * normalised position, and clamp requests. All four end in MoveContent, which drops movement on
 * axes that may not move, applies the rest, pulls the content back over the view and reports the
 * change. Sizes and edges are measured in the view's own space through contentBounds, while the
 * content is moved by its anchored position, so offsets pass through ToContentParent on the way. A
 * drag keeps its starting pointer and content positions between events, so OnBeginDrag must
 * succeed before OnDrag has any effect.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {

float Axis(Vector3 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// A move measured in the view's space, in the space the content's anchored position lives in.
Vector2 ToContentParent(const RectTransform& view, const RectTransform& content, Vector2 d) {
    // The offset goes through world space because the view and the content's parent may be scaled
    // or turned differently. With an unscaled view and a parent scaled by 2, a move of 10 in the
    // view becomes 5 in the parent. Without a parent the world offset is used as it is.
    const Vector3 world = view.transform()->TransformVector({d.x, d.y, 0});
    const Transform* parent = content.transform()->parent();
    const Vector3 local = parent ? parent->InverseTransformVector(world) : world;
    return {local.x, local.y};
}

}  // namespace

RectTransform* ScrollRect::content() const {
    return m_content.Get();
}

// Only stores the reference. The new content stays where it is until the next move or a call to
// ClampContent.
void ScrollRect::SetContent(RectTransform* rect) {
    m_content = rect;
}

RectTransform* ScrollRect::viewport() const {
    return m_viewport.Get();
}

void ScrollRect::SetViewport(RectTransform* rect) {
    m_viewport = rect;
}

RectTransform* ScrollRect::viewRect() const {
    RectTransform* v = m_viewport.Get();
    return v ? v : rectTransform();
}

// Takes the content's four corners into the view's space and boxes them, so scale and rotation
// between the two are accounted for. A turned content is measured by its upright enclosing box.
Bounds ScrollRect::contentBounds() const {
    const RectTransform* content = m_content.Get();
    const RectTransform* view = viewRect();
    if (!content || !view) return Bounds();
    Bounds b;
    bool first = true;
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector3 p = view->transform()->InverseTransformPoint(corner);
        // The first corner replaces the default box instead of growing it, which would draw the
        // default box's own position into the result.
        if (first)
            b.SetMinMax(p, p);
        else
            b.Encapsulate(p);
        first = false;
    }
    return b;
}

// The comparison is strict: content exactly as large as the view does not scroll on that axis.
// Callers rely on this for a hidden length above zero.
bool ScrollRect::Scrollable(int axis) const {
    const RectTransform* view = viewRect();
    if (!m_content.Get() || !view) return false;
    const Vector2 viewSize = view->size();
    return Axis(contentBounds().size(), axis) > (axis == 0 ? viewSize.x : viewSize.y);
}

float ScrollRect::NormalizedPosition(int axis) const {
    const RectTransform* view = viewRect();
    if (!m_content.Get() || !view) return 0;
    const Bounds cb = contentBounds();
    const Rect vr = view->rect();
    // The length that does not fit in the view is the whole travel of the content. For a view from
    // -50 to 50 and content from -100 to 200, hidden is 200 and the position is (-50 + 100) / 200
    // = 0.25.
    const float hidden = Axis(cb.size(), axis) - (axis == 0 ? vr.width : vr.height);
    if (hidden <= 0) return 0;
    const float viewMin = axis == 0 ? vr.xMin() : vr.yMin();
    return std::clamp((viewMin - Axis(cb.min(), axis)) / hidden, 0.f, 1.f) + 0.f;  // never -0
}

// Each axis is a separate move, so setting both can raise onValueChanged twice, the first time
// with the old vertical position.
void ScrollRect::SetNormalizedPosition(Vector2 v) {
    SetNormalizedPosition(v.x, 0);
    SetNormalizedPosition(v.y, 1);
}

// Has no effect on an axis that is switched off, because MoveContent puts that coordinate back.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* content = m_content.Get();
    const RectTransform* view = viewRect();
    if (std::isnan(value) || !content || !view || !Scrollable(axis)) return;
    value = std::clamp(value, 0.f, 1.f);
    const Bounds cb = contentBounds();
    const Rect vr = view->rect();
    const float hidden = Axis(cb.size(), axis) - (axis == 0 ? vr.width : vr.height);
    const float viewMin = axis == 0 ? vr.xMin() : vr.yMin();
    // Inverts NormalizedPosition: finds where the content's low edge must be, then subtracts where
    // it is. For a view starting at -50, 200 hidden and a value of 0.25, the edge belongs at -100;
    // if it is now at -50, the shift is -50.
    const float shift = viewMin - value * hidden - Axis(cb.min(), axis);
    const Vector2 d = ToContentParent(*view, *content, axis == 0 ? Vector2{shift, 0} : Vector2{0, shift});
    MoveContent(content->anchoredPosition() + d);
}

void ScrollRect::MoveContent(Vector2 target) {
    RectTransform* content = m_content.Get();
    const RectTransform* view = viewRect();
    if (!content || !view) return;
    // Kept for two uses: restoring axes that may not move, and deciding at the end whether
    // anything changed.
    const Vector2 before = content->anchoredPosition();
    // An axis that is off, or whose content fits the view, stays where it is.
    for (int axis = 0; axis < 2; ++axis) {
        const bool enabled = axis == 0 ? m_horizontal : m_vertical;
        if (!enabled || !Scrollable(axis))
            (axis == 0 ? target.x : target.y) = axis == 0 ? before.x : before.y;
    }
    content->SetAnchoredPosition(target);
    // Pull the content back so that it covers the view on every scrollable axis.
    const Bounds cb = contentBounds();
    const Rect vr = view->rect();
    Vector2 fix;
    for (int axis = 0; axis < 2; ++axis) {
        // The enabled flags are not consulted here, so even an axis that is switched off is pulled
        // back if its content leaves the view uncovered.
        if (!Scrollable(axis)) continue;
        const float cmin = Axis(cb.min(), axis), cmax = Axis(cb.max(), axis);
        const float vmin = axis == 0 ? vr.xMin() : vr.yMin();
        const float vmax = axis == 0 ? vr.xMax() : vr.yMax();
        float f = 0;
        // Scrollable content is larger than the view, so at most one edge can be inside it. With a
        // view from 0 to 100, content from 20 to 320 gets -20, and content from -220 to 80 gets
        // +20.
        if (cmin > vmin)
            f = vmin - cmin;
        else if (cmax < vmax)
            f = vmax - cmax;
        (axis == 0 ? fix.x : fix.y) = f;
    }
    if (fix.x != 0 || fix.y != 0)
        content->SetAnchoredPosition(target + ToContentParent(*view, *content, fix));
    // Compares the final position, so pushing against an edge and being pulled back to the same
    // place raises nothing.
    if (content->anchoredPosition() != before) {
        Notify(UIProperty::NormalizedPosition);
        onValueChanged.Raise(normalizedPosition());
    }
}

// Asks for a move to the current position, which leaves only the pull-back to act and raises the
// event only if that moved the content.
void ScrollRect::ClampContent() {
    if (RectTransform* content = m_content.Get()) MoveContent(content->anchoredPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) m_dragging = false;
}

// If the press cannot be mapped into the view, the drag does not start and later OnDrag calls are
// ignored.
void ScrollRect::OnBeginDrag(PointerEventData& e) {
    const RectTransform* view = viewRect();
    RectTransform* content = m_content.Get();
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !view || !content) return;
    // From the press, so the content stays under the finger that passed the drag threshold.
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.pressPosition,
                                                                  e.pressEventCamera(), local))
        return;
    m_pointerStart = local;
    m_contentStart = content->anchoredPosition();
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    const RectTransform* view = viewRect();
    RectTransform* content = m_content.Get();
    if (!m_dragging || e.button != PointerButton::Left || !isActiveAndEnabled() || !view || !content) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, e.position, e.pressEventCamera(),
                                                                  local))
        return;
    // The offset is the whole distance since the press, added to the starting position, so
    // movement lost to clamping does not pile up. After dragging 50 past an edge, the pointer must
    // come back those 50 before the content leaves the edge.
    MoveContent(m_contentStart + ToContentParent(*view, *content, local - m_pointerStart));
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left) m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    RectTransform* content = m_content.Get();
    const RectTransform* view = viewRect();
    if (!isActiveAndEnabled() || !content || !view) return;
    Vector2 delta = e.scrollDelta;
    delta.y = -delta.y;  // the wheel turned up shows what is above: the content goes down
    if (m_vertical && !m_horizontal) {
        // With one axis enabled, the stronger wheel direction drives it, and a tie goes to the
        // enabled axis. For a vertical area, a scroll of (3, 1) becomes (3, -1) and then (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (m_horizontal && !m_vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    MoveContent(content->anchoredPosition() + ToContentParent(*view, *content, delta * m_scrollSensitivity));
}

void ScrollRect::OnDisable() {
    // Ends the drag here, so that drag events arriving after the area is enabled again do nothing
    // until a new OnBeginDrag.
    m_dragging = false;
    UIBehaviour::OnDisable();
}

}  // namespace engine
