/*
 * Places a rectangle relative to its parent's from anchors, pivot and size delta. Sizes are not
 * stored: rect() works them out by asking up the parent chain on each call. The position lives in
 * the Transform, and the anchored position is its distance from AnchorReference. Since a parent's
 * change moves those references, the layout setters go through ChangeLayout, which records the
 * subtree's anchored positions, applies the change and writes local positions back. Listeners and
 * widgets are told last.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Tolerates a missing transform, so sizes can be read before the component is on an object.
RectTransform* ParentRectTransform(const RectTransform& rt) {
    Transform* p = rt.transform() ? rt.transform()->parent() : nullptr;
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// Every rect transform in the subtree of `root` (itself first), parents before children.
void CollectSubtree(RectTransform* root, std::vector<RectTransform*>& out) {
    out.push_back(root);
    // The list doubles as the queue: it grows while being walked, which gives breadth-first order.
    // A child without a RectTransform is left out with everything below it.
    for (size_t i = out.size() - 1; i < out.size(); ++i) {
        for (Transform* child : out[i]->transform()->children())
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
    }
}

}  // namespace

Rect RectTransform::parentRect() const {
    if (RectTransform* p = ParentRectTransform(*this)) return p->rect();
    return {};
}

Rect RectTransform::rect() const {
    const Rect pr = parentRect();
    // The anchors take a share of the parent's size and the delta adds to it: parent width 200,
    // anchors 0.25 to 0.75 and delta 10 give 110. With pivot 0.5, x is then -55, as the pivot is
    // the local origin.
    const Vector2 size{pr.width * (m_anchorMax.x - m_anchorMin.x) + m_sizeDelta.x,
                       pr.height * (m_anchorMax.y - m_anchorMin.y) + m_sizeDelta.y};
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect pr = parentRect();
    // The pivot's place between the two anchors: with stretched anchors the pivot follows the stretch.
    const float ax = m_anchorMin.x + (m_anchorMax.x - m_anchorMin.x) * m_pivot.x;
    const float ay = m_anchorMin.y + (m_anchorMax.y - m_anchorMin.y) * m_pivot.y;
    // In the parent's local space, where the parent's own pivot is the origin; hence the pr.x and
    // pr.y offsets.
    return {pr.x + ax * pr.width, pr.y + ay * pr.height};
}

Vector2 RectTransform::anchoredPosition() const {
    if (!transform()) return m_pendingAnchored;
    const Vector3 lp = transform()->localPosition();
    return Vector2{lp.x, lp.y} - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    // Without a transform there is no local position to write, so the value waits for OnAttached.
    if (!transform()) {
        m_pendingAnchored = v;
        m_hasPendingAnchored = true;
        return;
    }
    const Vector2 ref = AnchorReference();
    // Starts from the current position to keep z.
    Vector3 lp = transform()->localPosition();
    if (lp.x == ref.x + v.x && lp.y == ref.y + v.y) return;
    lp.x = ref.x + v.x;
    lp.y = ref.y + v.y;
    transform()->SetLocalPosition(lp);
    onPropertyChanged.Raise(UIProperty::AnchoredPosition);
}

template <class F>
void RectTransform::ChangeLayout(F&& change, UIProperty property) {
    if (!transform()) {  // not on an object yet: only the values change
        change();
        return;
    }
    std::vector<RectTransform*> subtree;
    CollectSubtree(this, subtree);
    std::vector<Vector2> kept;
    std::vector<Vector2> sizes;
    kept.reserve(subtree.size());
    sizes.reserve(subtree.size());
    for (RectTransform* rt : subtree) {
        // Must be read before the change, because anchoredPosition() is derived from the old
        // rectangles.
        kept.push_back(rt->anchoredPosition());
        sizes.push_back(rt->size());
    }
    change();
    // Parents first, so that each child reads its parent's new rectangle.
    for (size_t i = 0; i < subtree.size(); ++i) {
        // Example: a child anchored at 1 sits at -10 in a parent 100 wide with pivot 0.5, so its
        // local x is 50 - 10 = 40. At width 200 the reference becomes 100 and local x 90.
        const Vector2 ref = subtree[i]->AnchorReference();
        Vector3 lp = subtree[i]->transform()->localPosition();
        lp.x = ref.x + kept[i].x;
        lp.y = ref.y + kept[i].y;
        subtree[i]->transform()->SetLocalPosition(lp);
    }
    // Widgets hear of new sizes after every rectangle has its place, so what they read is consistent.
    std::vector<Ref<RectTransform>> resized;
    for (size_t i = 0; i < subtree.size(); ++i)
        if (subtree[i]->size() != sizes[i]) resized.emplace_back(subtree[i]);
    onPropertyChanged.Raise(property);
    std::vector<UIBehaviour*> widgets;
    for (const Ref<RectTransform>& r : resized) {
        RectTransform* rt = r.Get();
        if (!rt) continue;
        widgets.clear();
        rt->gameObject()->GetComponents(widgets);
        for (UIBehaviour* w : widgets)
            w->OnRectTransformDimensionsChange();
    }
}

void RectTransform::OnAttached() {
    if (!m_hasPendingAnchored) return;
    // Cleared first, so the stored value is applied once.
    m_hasPendingAnchored = false;
    SetAnchoredPosition(m_pendingAnchored);
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (v == m_anchorMin) return;
    ChangeLayout([&] { m_anchorMin = v; }, UIProperty::AnchorMin);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    if (v == m_anchorMax) return;
    ChangeLayout([&] { m_anchorMax = v; }, UIProperty::AnchorMax);
}

void RectTransform::SetPivot(Vector2 v) {
    if (v == m_pivot) return;
    ChangeLayout([&] { m_pivot = v; }, UIProperty::Pivot);
}

void RectTransform::SetSizeDelta(Vector2 v) {
    if (v == m_sizeDelta) return;
    ChangeLayout([&] { m_sizeDelta = v; }, UIProperty::SizeDelta);
}

// Solves rect() for the delta: parent width 200, anchors 0 to 1 and a wanted size of 150 give -50.
// The result holds for the parent's present size; with stretched anchors, a later parent resize
// changes it again.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect pr = parentRect();
    Vector2 sd = m_sizeDelta;
    if (axis == Axis::Horizontal)
        sd.x = size - pr.width * (m_anchorMax.x - m_anchorMin.x);
    else
        sd.y = size - pr.height * (m_anchorMax.y - m_anchorMin.y);
    SetSizeDelta(sd);
}

Vector2 RectTransform::offsetMin() const {
    const Rect r = rect();
    const Rect pr = parentRect();
    // Needs an attached transform, unlike anchoredPosition(). Adding the local position brings the
    // corner into the parent's space, where the anchor is measured.
    const Vector3 lp = transform()->localPosition();
    return {lp.x + r.x - (pr.x + m_anchorMin.x * pr.width), lp.y + r.y - (pr.y + m_anchorMin.y * pr.height)};
}

Vector2 RectTransform::offsetMax() const {
    const Rect r = rect();
    const Rect pr = parentRect();
    const Vector3 lp = transform()->localPosition();
    return {lp.x + r.xMax() - (pr.x + m_anchorMax.x * pr.width),
            lp.y + r.yMax() - (pr.y + m_anchorMax.y * pr.height)};
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    // Starts at the minimum corner and runs clockwise with y up; GetWorldCorners keeps this order.
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> c = GetLocalCorners();
    for (Vector3& p : c)
        p = transform()->TransformPoint(p);
    return c;
}

}  // namespace engine
