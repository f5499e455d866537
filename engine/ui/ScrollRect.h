// A scroll area: a content rectangle dragged inside a viewport.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/Bounds.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

/// Moves `content` inside the viewport (`viewport`, else the scroll area's own rectangle) along the enabled
/// axes, by drags and the wheel, kept within bounds: the content never uncovers the view on an axis where
/// it is larger than the view, and does not move on an axis where it is not. No inertia and no elastic
/// edges. The normalised position per axis is 0 at the content's left (bottom) edge and 1 at its right
/// (top) edge, always in [0, 1] (0 when the content fits); `onValueChanged` reports it whenever the
/// content moved.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Event<Vector2> onValueChanged;

    RectTransform* content() const;
    void SetContent(RectTransform* rect);
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rect);
    /// The rectangle the content is seen through.
    RectTransform* viewRect() const;

    /// Default true.
    bool horizontal() const { return m_horizontal; }
    void SetHorizontal(bool v) { m_horizontal = v; }
    /// Default true.
    bool vertical() const { return m_vertical; }
    void SetVertical(bool v) { m_vertical = v; }
    /// Canvas units per wheel step. Default 1.
    float scrollSensitivity() const { return m_scrollSensitivity; }
    void SetScrollSensitivity(float v) { m_scrollSensitivity = v == v ? v : 0.f; }

    Vector2 normalizedPosition() const {
        return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 v);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
    /// Moves the content to a position on one axis (0 horizontal); NaN is refused.
    void SetNormalizedPosition(float value, int axis);

    /// The content's box in the view's space (zero without content).
    Bounds contentBounds() const;
    bool isDragging() const { return m_dragging; }
    /// Puts the content back within bounds (after its size changed, say).
    void ClampContent();

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

protected:
    void OnDisable() override;

private:
    float NormalizedPosition(int axis) const;
    /// Moves the content's anchored position to `target` (clamped) and reports a move.
    void MoveContent(Vector2 target);
    bool Scrollable(int axis) const;

    Ref<RectTransform> m_content;
    Ref<RectTransform> m_viewport;
    bool m_horizontal = true;
    bool m_vertical = true;
    float m_scrollSensitivity = 1;
    bool m_dragging = false;
    Vector2 m_pointerStart;
    Vector2 m_contentStart;
};

}  // namespace engine
