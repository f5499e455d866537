// The UI pointer event system: reads the frame's touches and mouse and dispatches pointer events to the
// handlers of what they hit.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"
#include "engine/ui/EventData.h"

namespace engine {

class GameObject;

/// One per player, owned by it; made by the first live GraphicRaycaster (or Get). At the frame start,
/// after the input service applied the frame's input (its Order() is above the input's -1000), each
/// finger, and the mouse's left button when no finger is down, is a pointer:
/// - it is raycast (canvases with a live GraphicRaycaster, topmost first); the object it is over gets
///   enter, the ones it left exit (handlers on the hit object and its parents up to the common parent);
/// - on press: down on the nearest handler of the hit object or its parents, the press object being that or
///   else the nearest click handler; the click count grows for presses on the same object less than
///   `clickInterval` apart (unscaled time); the nearest drag handler gets the potential-drag call;
/// - while held: once the pointer moved `pixelDragThreshold` from its press position, begin drag, then drag
///   on every move; a drag rules out the click (the press object gets its up at once when it is not the
///   drag object);
/// - on release: up on the press object, click when released over the press object's handler chain and no
///   drag happened, drop on the handler under it and end drag when dragging; a finger then exits;
/// - the wheel scrolls the nearest scroll handler under the mouse.
/// A press elsewhere clears the selection unless it lands on something selectable; the selected object gets
/// an update call every frame. Handler exceptions (script errors in delegates) are logged and the frame
/// goes on.
class EventSystem final : public FrameSystem {
public:
    EventSystem();
    ~EventSystem() override;
    static EventSystem* Get();
    static EventSystem* Find();

    int Order() const override { return -900; }
    void OnFrameBegin() override;

    /// Pixels a pointer must move from its press before it drags. At least 0. Default 10.
    int pixelDragThreshold() const { return m_dragThreshold; }
    void SetPixelDragThreshold(int pixels) { m_dragThreshold = pixels < 0 ? 0 : pixels; }
    /// Longest gap between presses that still counts them together. Default 0.3 s.
    float clickInterval() const { return m_clickInterval; }
    void SetClickInterval(float seconds) { m_clickInterval = seconds >= 0 ? seconds : 0; }

    GameObject* currentSelectedGameObject() const;
    /// Deselects the old object and selects the new one (either may be null); a change requested from a
    /// select or deselect handler is refused (logged).
    void SetSelectedGameObject(GameObject* go, BaseEventData* eventData = nullptr);

    /// Every hit at the event's position, topmost first, replacing `results`' contents.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    /// Whether the pointer (a finger id, -1 the mouse) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    /// The tracked state of a pointer, or null.
    std::shared_ptr<PointerEventData> GetPointerEventData(int pointerId) const;

private:
    struct PointerInput {
        int id;
        Vector2 position;
        bool pressed, released, cancelled;
    };
    std::shared_ptr<PointerEventData>& Pointer(int id, bool& created);
    void Process(const PointerInput& input, Vector2 scroll);
    void Press(PointerEventData& e, GameObject* over);
    void Release(PointerEventData& e, GameObject* over, bool cancelled);
    void Drag(PointerEventData& e);
    void EnterExit(PointerEventData& e, GameObject* over);
    void DeselectIfSelectionChanged(GameObject* over, BaseEventData& e);

    std::map<int, std::shared_ptr<PointerEventData>> m_pointers;
    Ref<GameObject> m_selected;
    bool m_selecting = false;
    int m_dragThreshold = 10;
    float m_clickInterval = 0.3f;
};

}  // namespace engine
