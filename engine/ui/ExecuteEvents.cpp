/*
 * Finds the object that should receive a UI event and calls its components. GetEventHandler climbs
 * from the hit object to the nearest one that CanHandle accepts, Execute calls the matching
 * components of a single object, and ExecuteHierarchy joins the two. Handles tests for an
 * interface without calling it while Dispatch makes the call, so a new event kind needs an entry
 * in both switches. Nothing is kept between calls.
 */
#include "engine/ui/ExecuteEvents.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventData.h"

namespace engine {

namespace {

// A component that is not a Behaviour has no enabled state to ask for, so it counts as live until
// it is being destroyed.
bool IsLive(const Component* c) {
    if (c->IsDestroying()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

// Calls the handler of the kind on one component; false when it has none.
bool Dispatch(Component* c, BaseEventData& data, EventTriggerType kind) {
    // Pointer kinds carry pointer data; a plain event for them reaches nobody.
    auto* p = dynamic_cast<PointerEventData*>(&data);
    switch (kind) {
// Each use expands to one case. The dynamic_cast goes sideways from Component to an interface it
// does not derive from, which works because both are bases of the same object.
#define VORLIN_POINTER_EVENT(Kind, Interface, Method)        \
    case EventTriggerType::Kind:                             \
        if (auto* h = dynamic_cast<Interface*>(c); h && p) { \
            h->Method(*p);                                   \
            return true;                                     \
        }                                                    \
        return false;
        VORLIN_POINTER_EVENT(PointerEnter, IPointerEnterHandler, OnPointerEnter)
        VORLIN_POINTER_EVENT(PointerExit, IPointerExitHandler, OnPointerExit)
        VORLIN_POINTER_EVENT(PointerDown, IPointerDownHandler, OnPointerDown)
        VORLIN_POINTER_EVENT(PointerUp, IPointerUpHandler, OnPointerUp)
        VORLIN_POINTER_EVENT(PointerClick, IPointerClickHandler, OnPointerClick)
        VORLIN_POINTER_EVENT(InitializePotentialDrag, IInitializePotentialDragHandler,
                             OnInitializePotentialDrag)
        VORLIN_POINTER_EVENT(BeginDrag, IBeginDragHandler, OnBeginDrag)
        VORLIN_POINTER_EVENT(Drag, IDragHandler, OnDrag)
        VORLIN_POINTER_EVENT(EndDrag, IEndDragHandler, OnEndDrag)
        VORLIN_POINTER_EVENT(Drop, IDropHandler, OnDrop)
        VORLIN_POINTER_EVENT(Scroll, IScrollHandler, OnScroll)
#undef VORLIN_POINTER_EVENT
#define VORLIN_BASE_EVENT(Kind, Interface, Method)   \
    case EventTriggerType::Kind:                     \
        if (auto* h = dynamic_cast<Interface*>(c)) { \
            h->Method(data);                         \
            return true;                             \
        }                                            \
        return false;
        VORLIN_BASE_EVENT(Select, ISelectHandler, OnSelect)
        VORLIN_BASE_EVENT(Deselect, IDeselectHandler, OnDeselect)
        VORLIN_BASE_EVENT(UpdateSelected, IUpdateSelectedHandler, OnUpdateSelected)
#undef VORLIN_BASE_EVENT
    }
    // Reached by a value without a case, such as 11, which the enum leaves out.
    return false;
}

bool Handles(const Component* c, EventTriggerType kind) {
    // Cheap way out for components that handle no events. The interfaces derive virtually from
    // IEventSystemHandler, so a component with several of them has one such base; with separate
    // copies this cast would be ambiguous and give null.
    auto* any = dynamic_cast<const IEventSystemHandler*>(c);
    if (!any) return false;
    switch (kind) {
        case EventTriggerType::PointerEnter:
            return dynamic_cast<const IPointerEnterHandler*>(any);
        case EventTriggerType::PointerExit:
            return dynamic_cast<const IPointerExitHandler*>(any);
        case EventTriggerType::PointerDown:
            return dynamic_cast<const IPointerDownHandler*>(any);
        case EventTriggerType::PointerUp:
            return dynamic_cast<const IPointerUpHandler*>(any);
        case EventTriggerType::PointerClick:
            return dynamic_cast<const IPointerClickHandler*>(any);
        case EventTriggerType::InitializePotentialDrag:
            return dynamic_cast<const IInitializePotentialDragHandler*>(any);
        case EventTriggerType::BeginDrag:
            return dynamic_cast<const IBeginDragHandler*>(any);
        case EventTriggerType::Drag:
            return dynamic_cast<const IDragHandler*>(any);
        case EventTriggerType::EndDrag:
            return dynamic_cast<const IEndDragHandler*>(any);
        case EventTriggerType::Drop:
            return dynamic_cast<const IDropHandler*>(any);
        case EventTriggerType::Scroll:
            return dynamic_cast<const IScrollHandler*>(any);
        case EventTriggerType::Select:
            return dynamic_cast<const ISelectHandler*>(any);
        case EventTriggerType::Deselect:
            return dynamic_cast<const IDeselectHandler*>(any);
        case EventTriggerType::UpdateSelected:
            return dynamic_cast<const IUpdateSelectedHandler*>(any);
    }
    return false;
}

}  // namespace

bool ExecuteEvents::CanHandle(const GameObject* go, EventTriggerType kind) {
    if (!go) return false;
    for (const auto& c : go->components())
        if (IsLive(c.get()) && Handles(c.get(), kind)) return true;
    return false;
}

// The start object itself is tried first. For a label inside a button, a click lookup on the label
// answers the button if the label has no click handler of its own.
GameObject* ExecuteEvents::GetEventHandler(GameObject* go, EventTriggerType kind) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle(t->gameObject(), kind)) return t->gameObject();
    return nullptr;
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (IsLive(c.get()) && dynamic_cast<const IEventSystemHandler*>(c.get())) return t->gameObject();
    return nullptr;
}

bool ExecuteEvents::Execute(GameObject* go, BaseEventData& data, EventTriggerType kind) {
    if (!go || !go->activeInHierarchy()) return false;
    // A snapshot of handles: a handler may add, remove or destroy components (or the object).
    std::vector<Ref<Component>> targets;
    // Only the interface is tested here. Liveness is checked just before each call, because an
    // earlier handler may disable or destroy a later component. One added by a handler is not in
    // the list and waits for the next event.
    for (const auto& c : go->components())
        if (Handles(c.get(), kind)) targets.emplace_back(c.get());
    bool any = false;
    for (const Ref<Component>& r : targets) {
        Component* c = r.Get();
        if (!c || !IsLive(c)) continue;
        try {
            // Dispatch must stand on the left: with `any` first, the || would skip every handler
            // after the first that ran.
            any = Dispatch(c, data, kind) || any;
        } catch (const std::exception& e) {
            // A handler that threw still counts as having run, so the caller does not take the
            // event as unhandled.
            any = true;
            Debug::LogException(std::string("Exception in a UI event handler of ") + c->GetName() + ": " +
                                e.what());
        }
    }
    return any;
}

// Answers the object found before the call, whatever Execute reports. Press relies on this to
// learn which object took the pointer down.
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& data, EventTriggerType kind) {
    GameObject* handler = GetEventHandler(root, kind);
    if (handler) Execute(handler, data, kind);
    return handler;
}

}  // namespace engine
