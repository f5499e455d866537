// An on-off switch (check boxes, tab buttons).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

/// A switch the player flips with a click. `onValueChanged` is raised with the new state whenever it
/// changes (on and off), whoever changed it, except through SetIsOnWithoutNotify. The check mark graphic,
/// when set, is enabled exactly while the toggle is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;

    /// Default false.
    bool isOn() const { return m_isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    Graphic* graphic() const;
    void SetGraphic(Graphic* g);

    /// A left-button click flips it while interactable.
    void OnPointerClick(PointerEventData& e) override;

private:
    void Set(bool value, bool notify);
    void ShowMark() const;

    bool m_isOn = false;
    Ref<Graphic> m_graphic;
};

}  // namespace engine
