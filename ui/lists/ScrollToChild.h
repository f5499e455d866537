// Centres a child of a scroll area by tweening the scroll position.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
class ScrollRect;
class Tween;
}  // namespace engine

namespace Vorlin {

/// Setting `Child` tweens the scroll area's normalised position, on each axis it scrolls, so the child's
/// middle comes to the view's middle (within the scroll bounds), over `Duration` seconds. A new request
/// replaces the running tween of an axis without completing it. An axis whose content is no larger than
/// the view is left as it is.
class ScrollToChild : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.ScrollToChild";

    engine::Ref<engine::ScrollRect> ScrollArea;
    /// Seconds. Default 0.5.
    float Duration = 0.5f;

    engine::RectTransform* Child() const { return child_.Get(); }
    /// Stores the child and, when it is set, centres it.
    void SetChild(engine::RectTransform* child);
    void ScrollToCenter(engine::RectTransform* child);

protected:
    void OnDestroy() override;

private:
    void CenterOnAxis(engine::RectTransform& child, int axis);

    engine::Ref<engine::RectTransform> child_;
    engine::Ref<engine::Tween> horizontalTweener_;
    engine::Ref<engine::Tween> verticalTweener_;
};

}  // namespace Vorlin
