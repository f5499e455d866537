/*
 * Forwards UI pointer events to optional callbacks and derives a pinch from two-finger drags. A
 * press stores the pointer's position and a release removes it; a drag with two known fingers
 * compares the stored positions with the current touches and reports the change in their spacing.
 * Events whose callback is unset are dropped.
 */
#include "world/touch/EventListener.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace world {

EventListener* EventListener::Get(engine::GameObject* go) {
    if (!go) {
        engine::Debug::LogError("EventListener.Get: the object is null");
        return nullptr;
    }
    // A missing listener is added, so Clear on an object without one creates it too.
    return go->GetOrAddComponent<EventListener>();
}

EventListener* EventListener::Get(engine::Transform* t) {
    return Get(t ? t->gameObject() : nullptr);
}

float EventListener::zoomOff(engine::Vector2 oP1, engine::Vector2 oP2, engine::Vector2 nP1,
                             engine::Vector2 nP2) const {
    // A spacing that grows from 100 to 150 pixels gives +50, which OnDrag turns into a pinch of
    // -0.6.
    return engine::Vector2::Distance(nP1, nP2) - engine::Vector2::Distance(oP1, oP2);
}

void EventListener::OnPointerClick(engine::PointerEventData& e) {
    Raise(onClick, e);
}

void EventListener::OnPointerDown(engine::PointerEventData& e) {
    posDic[e.pointerId] = e.position;
    Raise(onDown, e);
}

void EventListener::OnPointerEnter(engine::PointerEventData& e) {
    Raise(onEnter, e);
}

void EventListener::OnPointerExit(engine::PointerEventData& e) {
    Raise(onExit, e);
}

void EventListener::OnPointerUp(engine::PointerEventData& e) {
    // Removed before the callback runs, so onUp already finds the pointer gone from posDic.
    posDic.erase(e.pointerId);
    Raise(onUp, e);
}

void EventListener::OnSelect(engine::BaseEventData& e) {
    if (onSelect) onSelect(e.Share());
}

void EventListener::OnUpdateSelected(engine::BaseEventData& e) {
    if (onUpdateSelect) onUpdateSelect(e.Share());
}

void EventListener::OnBeginDrag(engine::PointerEventData& e) {
    Raise(onDragBegin, e);
}

void EventListener::OnEndDrag(engine::PointerEventData& e) {
    Raise(onDragEnd, e);
}

void EventListener::OnScroll(engine::PointerEventData& e) {
    if (onPinch) onPinch(e.Share(), e.scrollDelta.y * -0.2f);
}

void EventListener::OnDrag(engine::PointerEventData& e) {
    const int count = engine::Input::touchCount();
    if (count < 2) {
        Raise(onDrag, e);
        return;
    }
    // The first two fingers whose down reached this object, in touch order.
    engine::Vector2 oldPos[2], newPos[2];
    int found = 0;
    for (int i = 0; i < count && found < 2; ++i) {
        const engine::Touch t = engine::Input::GetTouch(i);
        auto it = posDic.find(t.fingerId);
        // A finger with no entry did not go down on this object, so it cannot take part in a pinch
        // here.
        if (it == posDic.end()) continue;
        oldPos[found] = it->second;
        newPos[found] = t.position;
        ++found;
    }
    // Stored only after the loop has read the old position; done earlier, the dragged finger would
    // seem not to have moved.
    posDic[e.pointerId] = e.position;
    if (found < 2) {
        Raise(onDrag, e);
        return;
    }
    const float change = zoomOff(oldPos[0], oldPos[1], newPos[0], newPos[1]);
    if (onPinch)
        onPinch(e.Share(), change * -0.012f);
    else if (std::fabs(change) <= 0.1f)
        Raise(onDrag, e);
}

}  // namespace world
