/*
 * Keeps the interaction state that operable widgets share: whether they accept input, and whether
 * they are pressed, hovered or selected. Pointer and selection events set plain flags, and a left
 * press also asks the event system to select this object. Property setters notify only on a real
 * change.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    Notify(UIProperty::Interactable);
}

bool Selectable::IsInteractable() const {
    return m_interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    return m_targetGraphic.Get();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    if (Ref<Graphic>(graphic) == m_targetGraphic) return;
    m_targetGraphic = graphic;
    Notify(UIProperty::TargetGraphic);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    if (EventSystem* es = EventSystem::Find()) es->SetSelectedGameObject(gameObject(), &e);
    m_pointerDown = true;
}

// Does not ask IsInteractable, so a widget switched off in the middle of a press still loses its
// pressed state on release.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button == PointerButton::Left) m_pointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    m_pointerInside = true;
}

void Selectable::OnPointerExit(PointerEventData&) {
    m_pointerInside = false;
}

void Selectable::OnSelect(BaseEventData&) {
    m_hasSelection = true;
}

void Selectable::OnDeselect(BaseEventData&) {
    m_hasSelection = false;
}

void Selectable::OnDisable() {
    // A disabled widget must not come back looking hovered or pressed. The selection flag is left
    // to OnSelect and OnDeselect.
    m_pointerInside = m_pointerDown = false;
    UIBehaviour::OnDisable();
}

}  // namespace engine
