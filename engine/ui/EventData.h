// What pointer and selection events carry to their handlers.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

class BaseRaycaster;
class Camera;
class GameObject;

/// One hit of a UI raycast, topmost first in a result list.
struct RaycastResult {
    Ref<GameObject> gameObject;  ///< the graphic's object
    Ref<BaseRaycaster> module;   ///< the raycaster that found it
    float distance = 0;          ///< from the event camera, or 0 for screen-space canvases
    int index = 0;               ///< place in the result list
    int depth = 0;               ///< draw order within its canvas (higher draws on top)
    int sortingOrder = 0;        ///< its root canvas's sorting order
    Vector3 worldPosition;
    Vector2 screenPosition;

    bool isValid() const;
};

/// The base of every event: the selected object when the event was made, and a used flag a handler may
/// set so that later handlers know.
class BaseEventData : public std::enable_shared_from_this<BaseEventData> {
public:
    virtual ~BaseEventData() = default;
    GameObject* selectedObject() const;
    bool used() const { return m_used; }
    void Use() { m_used = true; }
    void Reset() { m_used = false; }
    /// A shared handle to this event for scripts: itself when it is shared, else a copy.
    std::shared_ptr<BaseEventData> Share();

private:
    bool m_used = false;
};

enum class PointerButton : int32_t { Left = 0, Right = 1, Middle = 2 };

/// A pointer (a finger or the mouse) as the event system tracks it from frame to frame. Scripts may make
/// their own to pass to handlers or to raycast with. Positions are screen pixels from the lower left.
class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;  ///< the finger id, or -1 for the left mouse button
    Vector2 position;
    Vector2 delta;  ///< since the previous frame
    Vector2 pressPosition;
    Vector2 scrollDelta;
    float clickTime = 0;  ///< unscaled seconds of the last press
    int clickCount = 0;   ///< presses on the same object less than the click interval apart
    PointerButton button = PointerButton::Left;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    Ref<GameObject> pointerEnter;     ///< the object the pointer is over (its handler chain is entered)
    Ref<GameObject> pointerPress;     ///< the object that took the press (down, or else click handler)
    Ref<GameObject> rawPointerPress;  ///< the object hit at the press, whatever handles it
    Ref<GameObject> lastPress;        ///< where the previous press went, for click counting
    Ref<GameObject> pointerDrag;      ///< the object that drags with this pointer
    std::vector<Ref<GameObject>> hovered;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    /// The event camera of the current raycast (null for screen-space canvases).
    Camera* enterEventCamera() const;
    /// The event camera of the press raycast.
    Camera* pressEventCamera() const;
    /// A shared handle to this event for scripts: itself when it is shared, else a copy.
    std::shared_ptr<PointerEventData> Share();
};

}  // namespace engine
