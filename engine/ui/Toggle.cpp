/*
 * State changes go through Set, which stores the value, updates the check mark and only then
 * raises the events, so a listener already finds the new state and mark in place.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/EventData.h"
#include "engine/ui/Graphic.h"

namespace engine {

Graphic* Toggle::graphic() const {
    return m_graphic.Get();
}

void Toggle::SetGraphic(Graphic* g) {
    m_graphic = g;
    ShowMark();
}

void Toggle::ShowMark() const {
    if (Graphic* g = m_graphic.Get()) g->SetEnabled(m_isOn);
}

void Toggle::Set(bool value, bool notify) {
    // Setting the current value again is silent, with or without notify.
    if (value == m_isOn) return;
    m_isOn = value;
    ShowMark();
    Notify(UIProperty::IsOn);
    if (notify) onValueChanged.Raise(m_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) SetIsOn(!m_isOn);
}

}  // namespace engine
