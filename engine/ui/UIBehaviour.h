// Base of the UI widgets: a behaviour whose setters announce what changed, so the binding layer's watchers,
// inspectors and tests can observe a widget without polling it.
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

class RectTransform;
class Canvas;

/// Which value of a widget changed. One enumeration for every widget keeps a watcher's filter simple.
enum class UIProperty : int32_t {
    Enabled = 0,  ///< the widget turned live or not (enabled and active in the hierarchy)
    Color,
    RaycastTarget,
    Sprite,
    ImageType,
    FillAmount,
    Text,
    FontSize,
    Alpha,
    Interactable,
    BlocksRaycasts,
    IgnoreParentGroups,
    Value,
    MinValue,
    MaxValue,
    WholeNumbers,
    FillRect,
    AnchorMin,
    AnchorMax,
    Pivot,
    AnchoredPosition,
    SizeDelta,
    RenderMode,
    SortingOrder,
    ScaleFactor,
    Material,
    IsOn,
    Options,
    Alignment,
    LineSpacing,
    TargetGraphic,
    Layout,  ///< a layout element's sizes or a layout controller's settings
    NormalizedPosition,
    Wrap,
};

/// A UI behaviour. Every widget lives on an object with a RectTransform; one is added with the first
/// widget when the object has none. Setters raise `onPropertyChanged` only when the value really changed.
class UIBehaviour : public Behaviour {
public:
    /// Raised after a property changed, with the property.
    Event<UIProperty> onPropertyChanged;

    /// The object's rect transform (added when the widget was attached).
    RectTransform* rectTransform() const;
    /// The nearest enabled canvas on this object or its parents, or null.
    Canvas* canvas() const;

protected:
    friend class RectTransform;
    void Notify(UIProperty property) { onPropertyChanged.Raise(property); }
    /// The size of the object's rectangle changed (its own values or its parent's size).
    virtual void OnRectTransformDimensionsChange() {}

    void OnAttached() override;
    /// Derived widgets that override these call the base so that `Enabled` is announced.
    void OnEnable() override { Notify(UIProperty::Enabled); }
    void OnDisable() override { Notify(UIProperty::Enabled); }
};

}  // namespace engine
