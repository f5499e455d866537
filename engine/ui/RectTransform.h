// The rectangle of a UI object, laid out against its parent's rectangle by anchors, pivot, anchored position
// and size delta (the model every UI toolkit of a game engine uses).
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

/// Layout of one UI object. It sits beside the object's Transform and keeps the transform's local x and y in
/// step: the transform's local position is the truth, and `anchoredPosition` is the pivot's offset from the
/// anchor reference point in the parent's rectangle. Changing the parent's size or pivot keeps every child's
/// anchored position (children move with their anchors), as in every engine's UI layout.
///
/// Units are canvas units (pixels of the reference screen before the canvas scale). A parent without a
/// RectTransform counts as a rectangle of size zero at its origin.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    /// Raised after a layout value of this rectangle changed (not for moves caused by the parent).
    Event<UIProperty> onPropertyChanged;

    /// Anchors in the parent's rectangle, (0,0) its lower left, (1,1) its upper right. Default (0.5, 0.5).
    Vector2 anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    /// The point of the rectangle that the position refers to, in rectangle fractions. Default (0.5, 0.5).
    Vector2 pivot() const { return m_pivot; }
    void SetPivot(Vector2 v);
    /// The pivot's position relative to the anchor reference point. Default (0, 0).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    /// The size beyond the distance between the anchors. Default (100, 100).
    Vector2 sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);

    /// The rectangle in the object's local space (its pivot at the origin).
    Rect rect() const;
    Vector2 size() const { return rect().size(); }
    /// Sets the size along one axis whatever the anchors (adjusts sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Lower-left corner relative to the lower-left anchor, and upper-right relative to the upper-right one.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;

    /// Corners clockwise from the lower left: (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin).
    std::array<Vector3, 4> GetLocalCorners() const;
    /// The same corners through the object's transform.
    std::array<Vector3, 4> GetWorldCorners() const;

    /// The parent's rectangle in the parent's local space (zero size when the parent has no RectTransform).
    Rect parentRect() const;

protected:
    /// Values set before the component had an object (template checks, loaders) apply once it has one.
    void OnAttached() override;

private:
    Vector2 AnchorReference() const;
    /// Runs `change`, then puts this rectangle and its descendants back at their anchored positions.
    template <class F>
    void ChangeLayout(F&& change, UIProperty property);

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector2 m_sizeDelta{100, 100};
    Vector2 m_pendingAnchored;
    bool m_hasPendingAnchored = false;
};

}  // namespace engine
