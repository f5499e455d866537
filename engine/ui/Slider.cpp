/*
 * Holds a number within a range and shows it as the width of a fill rectangle. Pointer input is
 * turned into a fraction of the slider's width, then into a value, and joins the programmatic
 * setters in Set, which alone changes the stored value. Changes to the range or to rounding send
 * the current value through Set again so that it obeys the new rules.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* Slider::fillRect() const {
    return m_fillRect.Get();
}

float Slider::Clamp(float v) const {
    // With min above max the range reads the other way round, as a designer who swapped them expects.
    const float lo = std::min(m_minValue, m_maxValue);
    const float hi = std::max(m_minValue, m_maxValue);
    v = std::clamp(v, lo, hi);
    return m_wholeNumbers ? std::round(v) : v;
}

// The fill is updated before anyone is told, so listeners find the slider already consistent. An
// unchanged value stops early and raises nothing.
void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    v = Clamp(v);
    if (v == m_value) return;
    m_value = v;
    UpdateFill();
    Notify(UIProperty::Value);
    if (notify) onValueChanged.Raise(m_value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

// Leaves out only onValueChanged; the property notification for the value is still sent.
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    if (m_maxValue == m_minValue) return 0;
    // Also works with the limits swapped: with minimum 10 and maximum 0, a value of 7.5 gives -2.5
    // / -10 = 0.25.
    return std::clamp((m_value - m_minValue) / (m_maxValue - m_minValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    SetValue(m_minValue + (m_maxValue - m_minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v) || v == m_minValue) return;
    m_minValue = v;
    Notify(UIProperty::MinValue);
    Set(m_value, true);
    // Needed even when Set changes nothing, because the fraction depends on the range: a value of
    // 5 is 0.5 of 0 to 10 but 0.25 of 0 to 20.
    UpdateFill();
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v) || v == m_maxValue) return;
    m_maxValue = v;
    Notify(UIProperty::MaxValue);
    Set(m_value, true);
    UpdateFill();
}

void Slider::SetWholeNumbers(bool v) {
    if (v == m_wholeNumbers) return;
    m_wholeNumbers = v;
    Notify(UIProperty::WholeNumbers);
    // Turning rounding off does not bring back a fraction that was rounded away earlier.
    Set(m_value, true);
}

void Slider::SetFillRect(RectTransform* rect) {
    if (Ref<RectTransform>(rect) == m_fillRect) return;
    m_fillRect = rect;
    UpdateFill();
    Notify(UIProperty::FillRect);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base call selects the widget first; then the value jumps to the pressed point without
    // waiting for a drag.
    Selectable::OnPointerDown(e);
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;  // a slider follows the finger from the first pixel
}

void Slider::UpdateDrag(const PointerEventData& e) {
    const RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, e.position,
                                                                         e.pressEventCamera(), local))
        return;
    const Rect r = rt->rect();
    if (r.width <= 0) return;
    // Measured from the rectangle's left edge, not its local origin: with x at -50 and a width of
    // 200, a local position of 0 gives 0.25.
    SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::UpdateFill() {
    RectTransform* fill = m_fillRect.Get();
    if (!fill) return;
    // Only the horizontal anchors are driven; the vertical ones are written back unchanged.
    fill->SetAnchorMin({0, fill->anchorMin().y});
    fill->SetAnchorMax({normalizedValue(), fill->anchorMax().y});
}

}  // namespace engine
