// Base of the widgets the player operates (buttons, sliders).
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Selectable : public UIBehaviour {
public:
    /// The widget's own switch. Default true.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    /// Live (enabled and active), interactable itself and allowed by every canvas group above it.
    bool IsInteractable() const;

private:
    bool m_interactable = true;
};

}  // namespace engine
