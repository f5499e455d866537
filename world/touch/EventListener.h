// Pointer callbacks for any UI object: one callback per kind of pointer notification, a two-finger pinch
// recognised inside the drag notifications, and the mouse wheel turned into the same pinch.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/math/Vector.h"
#include "engine/ui/EventTrigger.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace world {

class EventListener : public engine::EventTrigger {
public:
    static constexpr const char* kTypeName = "EventListener";

    using PointerCallback = std::function<void(std::shared_ptr<engine::PointerEventData>)>;
    using BaseCallback = std::function<void(std::shared_ptr<engine::BaseEventData>)>;
    /// The event and the zoom step: positive zooms out, negative zooms in.
    using PinchCallback = std::function<void(std::shared_ptr<engine::PointerEventData>, float)>;

    // One callback each; setting one replaces the one before.
    PointerCallback onClick, onDown, onEnter, onExit, onUp, onDragBegin, onDrag, onDragEnd;
    BaseCallback onSelect, onUpdateSelect;
    PinchCallback onPinch;
    /// Last known screen position of each pointer, from its down to its up.
    std::map<int, engine::Vector2> posDic;

    /// The object's listener, added when it has none; null (logged) for a null object.
    static EventListener* Get(engine::GameObject* go);
    static EventListener* Get(engine::Transform* t);

    /// Stores `cb` in the callback field M of the object's listener: Set<&EventListener::onClick>(go, f).
    template <auto M, class Target, class Callback>
    static void Set(Target* target, Callback cb) {
        if (EventListener* l = Get(target)) l->*M = std::move(cb);
    }
    template <auto M, class Target>
    static void Clear(Target* target) {
        if (EventListener* l = Get(target)) l->*M = nullptr;
    }

    /// |nP1 - nP2| - |oP1 - oP2|: how much the spacing of two fingers changed.
    float zoomOff(engine::Vector2 oP1, engine::Vector2 oP2, engine::Vector2 nP1, engine::Vector2 nP2) const;

    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnSelect(engine::BaseEventData& e) override;
    void OnUpdateSelected(engine::BaseEventData& e) override;
    void OnBeginDrag(engine::PointerEventData& e) override;
    /// With two tracked fingers down this is a pinch when onPinch is set (the change of their spacing in
    /// pixels times -0.012); without onPinch, a drag whose spacing changed by 0.1 px or less.
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    /// A wheel step of +1 is a pinch of -0.2 (zoom in).
    void OnScroll(engine::PointerEventData& e) override;

private:
    static void Raise(const PointerCallback& cb, engine::PointerEventData& e) {
        if (cb) cb(e.Share());
    }
};

}  // namespace world
