// A component that finger filters may require to be selected before they pass any finger.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

/// Selected by game code or scripts (a tap on the object, a tool chosen); a finger filter whose required
/// selectable is this one passes fingers only while it is selected.
class FingerSelectable : public Behaviour {
public:
    bool isSelected() const { return m_selected; }
    void Select() { m_selected = true; }
    void Deselect() { m_selected = false; }

private:
    bool m_selected = false;
};

}  // namespace engine
