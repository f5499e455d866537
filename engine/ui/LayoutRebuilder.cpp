/*
 * Finds which rectangle a layout change must be rebuilt from, runs the rebuild, and answers size
 * queries. A mark climbs through parents that are live layout groups and queues the topmost with
 * the canvas registry. A rebuild makes four walks over the subtree: horizontal sizes, horizontal
 * rectangles, vertical sizes, vertical rectangles. All of them, and the queries, see components
 * through LiveComponents, so disabled behaviours take no part.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

template <class T>
bool IsLive(const T* c) {
    auto* b = dynamic_cast<const Behaviour*>(c);
    // A component that is not a Behaviour has no enabled state and counts as live.
    return !b || b->isActiveAndEnabled();
}

template <class T>
void LiveComponents(const RectTransform& rt, std::vector<T*>& out) {
    out.clear();
    rt.gameObject()->GetComponents(out);
    out.erase(std::remove_if(out.begin(), out.end(), [](T* c) { return !IsLive(c); }), out.end());
}

RectTransform* ParentRect(const RectTransform& rt) {
    // Looks at the direct parent only; a parent without a RectTransform ends the chain.
    Transform* p = rt.transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

bool HasLayoutGroup(const RectTransform& rt) {
    std::vector<ILayoutGroup*> groups;
    LiveComponents(rt, groups);
    return !groups.empty();
}

template <class F>
void ForEachChild(const RectTransform& rt, F&& f) {
    // A snapshot: a controller may re-parent children while it lays them out.
    std::vector<Ref<RectTransform>> children;
    for (Transform* c : rt.transform()->children())
        if (auto* crt = c->gameObject()->GetComponent<RectTransform>()) children.emplace_back(crt);
    // Each reference is resolved just before its call, so a child destroyed or deactivated by an
    // earlier one is skipped.
    for (const Ref<RectTransform>& c : children)
        if (RectTransform* crt = c.Get(); crt && crt->gameObject()->activeInHierarchy()) f(*crt);
}

// Element sizes bottom up: a group's sizes depend on its children's.
void CalculateInputs(RectTransform& rt, bool horizontal) {
    // The recursion comes before this object's own elements, which may read the sizes their
    // children have just computed.
    ForEachChild(rt, [&](RectTransform& c) { CalculateInputs(c, horizontal); });
    std::vector<ILayoutElement*> elements;
    LiveComponents(rt, elements);
    for (ILayoutElement* e : elements) {
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Rectangles top down: a group sets its children's rectangles before they lay out their own children.
void Control(RectTransform& rt, bool horizontal) {
    std::vector<ILayoutController*> controllers;
    LiveComponents(rt, controllers);
    // The walk stops at an object without a live controller, so controllers further down need a
    // mark of their own.
    if (controllers.empty()) return;
    auto run = [horizontal](ILayoutController* c) {
        if (horizontal)
            c->SetLayoutHorizontal();
        else
            c->SetLayoutVertical();
    };
    // Self-controllers settle this object's own rectangle before the other controllers divide it
    // among the children.
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) run(c);
    ForEachChild(rt, [&](RectTransform& c) { Control(c, horizontal); });
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->gameObject() || !rect->gameObject()->activeInHierarchy()) return;
    RectTransform* root = rect;
    // Only an unbroken chain counts. With groups on A and B in A > B > C, a mark on C climbs to A;
    // without the group on B it stays on C, whatever A has.
    for (RectTransform* p = ParentRect(*rect); p && HasLayoutGroup(*p); p = ParentRect(*p))
        root = p;
    // A root reached by climbing is known to hold a live group; only the starting rectangle needs
    // this check.
    if (root == rect) {
        std::vector<ILayoutController*> controllers;
        LiveComponents(*rect, controllers);
        if (controllers.empty()) return;
    }
    // Without a registry the mark is dropped.
    if (CanvasUpdateRegistry* r = CanvasUpdateRegistry::Get()) r->QueueLayout(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || !rect->gameObject()) return;
    // The order matters: widths must be final before heights are calculated, since a wrapped
    // text's height depends on its width.
    CalculateInputs(*rect, true);
    Control(*rect, true);
    CalculateInputs(*rect, false);
    Control(*rect, false);
}

// ---- LayoutUtility ----

namespace {

// Example: a text prefers 80 at priority 0 and a LayoutElement 120 at priority 1, giving 120; if
// the latter reports -1, the text's 80 stands.
float LayoutProperty(const RectTransform& rect, float (ILayoutElement::*get)() const) {
    std::vector<ILayoutElement*> elements;
    LiveComponents(rect, elements);
    float value = 0;
    int priority = INT32_MIN;
    for (const ILayoutElement* e : elements) {
        // Drops only the element that asks to be ignored; others on the same object still count.
        if (auto* ig = dynamic_cast<const ILayoutIgnorer*>(e); ig && ig->ignoreLayout()) continue;
        const float v = (e->*get)();
        // Tested before the priority, so a high-priority element without an opinion cannot hide a
        // lower one. NaN is skipped too.
        if (!(v >= 0)) continue;  // no opinion
        const int p = e->layoutPriority();
        if (p > priority) {
            priority = p;
            value = v;
        } else if (p == priority) {
            value = std::max(value, v);
        }
    }
    return value;
}

}  // namespace

float LayoutUtility::GetMinWidth(const RectTransform& rect) {
    return LayoutProperty(rect, &ILayoutElement::minWidth);
}
float LayoutUtility::GetPreferredWidth(const RectTransform& rect) {
    // A minimum of 100 with a preferred width of 60 gives 100, even when the two come from
    // different elements.
    return std::max(GetMinWidth(rect), LayoutProperty(rect, &ILayoutElement::preferredWidth));
}
float LayoutUtility::GetFlexibleWidth(const RectTransform& rect) {
    return LayoutProperty(rect, &ILayoutElement::flexibleWidth);
}
float LayoutUtility::GetMinHeight(const RectTransform& rect) {
    return LayoutProperty(rect, &ILayoutElement::minHeight);
}
float LayoutUtility::GetPreferredHeight(const RectTransform& rect) {
    return std::max(GetMinHeight(rect), LayoutProperty(rect, &ILayoutElement::preferredHeight));
}
float LayoutUtility::GetFlexibleHeight(const RectTransform& rect) {
    return LayoutProperty(rect, &ILayoutElement::flexibleHeight);
}
float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}
float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}
float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

}  // namespace engine
