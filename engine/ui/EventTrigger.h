// A component that hears every UI event kind on its object.
#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

/// Receives every UI event on its object and raises `onTrigger` with its kind and data. Components that
/// turn pointer events into callbacks of their own derive from it and override the handlers they need.
class EventTrigger : public UIBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IDropHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IUpdateSelectedHandler {
public:
    // For pointer events sent by EventSystem the handle points to a PointerEventData behind the
    // base type, so a listener must cast it down to read positions or buttons. That object is
    // reused from frame to frame: a listener that keeps the handle sees later values, and should
    // copy what it needs.
    Event<EventTriggerType, std::shared_ptr<BaseEventData>> onTrigger;

    // An override in a derived class replaces the raise for its kind unless it also calls the base
    // method or Trigger. Since this type implements every handler interface, the parent search in
    // ExecuteEvents stops at an object with a live trigger for all kinds, listeners or not: a
    // scroll view above it gets no scroll or drag through that object.
    void OnPointerEnter(PointerEventData& e) override { Trigger(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Trigger(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Trigger(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Trigger(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Trigger(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Trigger(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Trigger(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Trigger(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Trigger(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Trigger(EventTriggerType::Drop, e); }
    void OnScroll(PointerEventData& e) override { Trigger(EventTriggerType::Scroll, e); }
    void OnSelect(BaseEventData& e) override { Trigger(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Trigger(EventTriggerType::Deselect, e); }
    void OnUpdateSelected(BaseEventData& e) override { Trigger(EventTriggerType::UpdateSelected, e); }

protected:
    // Open to derived classes so that an override can still raise onTrigger.
    void Trigger(EventTriggerType kind, BaseEventData& e);
};

}  // namespace engine
