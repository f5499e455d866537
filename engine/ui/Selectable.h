// Base of the widgets the player operates (buttons, sliders, toggles, dropdowns, input fields).
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

/// An operable widget. A press on it selects it (the event system's selected object) while it is
/// interactable; `isPointerInside` and `isPointerDown` follow the pointer events.
class Selectable : public UIBehaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    /// The widget's own switch. Default true.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    /// Live (enabled and active), interactable itself and allowed by every canvas group above it.
    bool IsInteractable() const;
    /// The graphic that shows the widget's state (a button's background image). Null by default.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);

    bool isPointerInside() const { return m_pointerInside; }
    bool isPointerDown() const { return m_pointerDown; }
    bool hasSelection() const { return m_hasSelection; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

protected:
    void OnDisable() override;

private:
    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    bool m_pointerInside = false;
    bool m_pointerDown = false;
    bool m_hasSelection = false;
};

}  // namespace engine
