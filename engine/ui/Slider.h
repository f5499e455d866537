// A slider; the launch screen uses one as its progress bar.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

/// A value between a minimum and a maximum. The value is always kept inside the range (rounded when
/// `wholeNumbers` is set); `onValueChanged` is raised with the new value whenever it changes, whoever
/// changed it, except through SetValueWithoutNotify. A fill rectangle, when set, stretches from the left
/// edge to the value's fraction of its parent (its horizontal anchors are 0 and the normalised value).
/// The player sets it by pressing or dragging along its rectangle (left to right, minimum to maximum).
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Event<float> onValueChanged;

    /// Default 0.
    float minValue() const { return m_minValue; }
    void SetMinValue(float v);
    /// Default 1.
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float v);
    /// Default false.
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool v);

    float value() const { return m_value; }
    /// Clamped to the range; NaN is refused (the value stays).
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// The value as a fraction of the range, in [0, 1] (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    RectTransform* fillRect() const;
    void SetFillRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateFill();
    void UpdateDrag(const PointerEventData& e);

    float m_minValue = 0;
    float m_maxValue = 1;
    bool m_wholeNumbers = false;
    float m_value = 0;
    Ref<RectTransform> m_fillRect;
};

}  // namespace engine
