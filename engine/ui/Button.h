// A push button.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// Raises `onClick` when clicked while interactable: by a pointer click (the event system) or by Click().
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    /// Raises `onClick` when the button is interactable; answers whether it did.
    bool Click();
    /// A left-button click.
    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
