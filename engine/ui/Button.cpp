/*
 * Pointer clicks funnel into Click(), so both routes pass the same interactable check before
 * onClick is raised.
 */
#include "engine/ui/Button.h"

#include "engine/ui/EventData.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Raise();
    return true;
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) Click();
}

}  // namespace engine
