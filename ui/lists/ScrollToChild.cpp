/*
 * Scrolls a child to the middle of a scroll area's view, handling each axis on its own. A request
 * first kills that axis's running tween, then measures the child in view space and starts a tween
 * towards the clamped target. The tween references are kept so that a later request or destruction
 * can stop them.
 */
#include "ui/lists/ScrollToChild.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Vorlin {

void ScrollToChild::SetChild(engine::RectTransform* child) {
    child_ = child;
    if (child) ScrollToCenter(child);
}

void ScrollToChild::ScrollToCenter(engine::RectTransform* child) {
    engine::ScrollRect* area = ScrollArea.Get();
    if (!child || !area) return;
    if (area->horizontal()) {
        // Killed before measuring, so the old movement stops even when CenterOnAxis returns
        // without starting another.
        if (engine::Tween* t = horizontalTweener_.Get()) t->Kill(false);
        CenterOnAxis(*child, 0);
    }
    if (area->vertical()) {
        if (engine::Tween* t = verticalTweener_.Get()) t->Kill(false);
        CenterOnAxis(*child, 1);
    }
}

void ScrollToChild::CenterOnAxis(engine::RectTransform& child, int axis) {
    engine::ScrollRect* area = ScrollArea.Get();
    const engine::RectTransform* view = area ? area->viewRect() : nullptr;
    if (!view) return;
    auto along = [axis](engine::Vector3 v) { return axis == 0 ? v.x : v.y; };
    float lo = 0, hi = 0;
    bool first = true;
    // Taking the extremes of all corners gives the right middle for a rotated or scaled child too.
    for (const engine::Vector3& corner : child.GetWorldCorners()) {
        const float v = along(view->transform()->InverseTransformPoint(corner));
        lo = first ? v : std::min(lo, v);
        hi = first ? v : std::max(hi, v);
        first = false;
    }
    const engine::Rect vr = view->rect();
    const float viewCenter = axis == 0 ? vr.center().x : vr.center().y;
    const float distance = viewCenter - (lo + hi) / 2;
    const float hidden = along(area->contentBounds().size()) - (axis == 0 ? vr.width : vr.height);
    // Content that fits the view has no scroll position to move to.
    if (!(hidden > 0) || !std::isfinite(distance)) return;
    const float current =
        axis == 0 ? area->horizontalNormalizedPosition() : area->verticalNormalizedPosition();
    // With a view of 400 and content of 1000, hidden is 600. A child 150 past the centre gives
    // distance -150, so 0.5 becomes 0.75, while 0.9 is clamped to 1.
    const float target = std::clamp(current - distance / hidden, 0.f, 1.f);
    // The tween's callbacks hold this reference rather than a raw pointer, so a destroyed area is
    // skipped.
    engine::Ref<engine::ScrollRect> ref = area;
    engine::Tween* tween = engine::Tween::To(
        [ref, axis] {
            const engine::ScrollRect* a = ref.Get();
            return a ? (axis == 0 ? a->horizontalNormalizedPosition() : a->verticalNormalizedPosition())
                     : 0.f;
        },
        [ref, axis](float v) {
            if (engine::ScrollRect* a = ref.Get()) a->SetNormalizedPosition(v, axis);
        },
        target, Duration);
    if (tween) tween->SetTarget(area);
    (axis == 0 ? horizontalTweener_ : verticalTweener_) = tween;
}

void ScrollToChild::OnDestroy() {
    if (engine::Tween* t = horizontalTweener_.Get()) t->Kill(false);
    if (engine::Tween* t = verticalTweener_.Get()) t->Kill(false);
    horizontalTweener_.Reset();
    verticalTweener_.Reset();
}

}  // namespace Vorlin
