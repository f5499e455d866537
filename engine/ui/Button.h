// A push button.
#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// Raises `onClick` when clicked while interactable. Headless, a click is injected with Click(); the pointer
/// event system calls the same entry.
class Button : public Selectable {
public:
    Event<> onClick;

    /// Raises `onClick` when the button is interactable; answers whether it did.
    bool Click();
};

}  // namespace engine
