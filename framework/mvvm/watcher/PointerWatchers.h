// The watchers that report a pointer or drag notification on their own object, and the one that reports
// the animation events calling TriggerEvent. The handlers are also callable by the scripts with a pointer
// event of their own making.
#pragma once

#include <functional>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventHandlers.h"
#include "framework/mvvm/ComponentWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::Watcher {

/// One notification, one call of `Callback` (empty swallows it). The object receives notifications only
/// while it is active and hit by the UI pointer test, which its template provides.
template <class... A>
class PointerActionWatcher : public ViewWatcher, public INotifyWidgetAction {
public:
    std::function<void(A...)> Callback;

protected:
    void Report(const char* kind, A... args) { CallDelegate(kind, *this, "Callback", Callback, args...); }
};

class BeginDragWatcher : public PointerActionWatcher<>, public engine::IBeginDragHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.BeginDragWatcher";
    void OnBeginDrag(engine::PointerEventData&) override { Report("BeginDragWatcher"); }
};

/// Every drag move.
class DragWatcher : public PointerActionWatcher<>, public engine::IDragHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.DragWatcher";
    void OnDrag(engine::PointerEventData&) override { Report("DragWatcher"); }
};

class EndDragWatcher : public PointerActionWatcher<>, public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.EndDragWatcher";
    void OnEndDrag(engine::PointerEventData&) override { Report("EndDragWatcher"); }
};

class PointerDownWatcher : public PointerActionWatcher<>, public engine::IPointerDownHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.PointerDownWatcher";
    void OnPointerDown(engine::PointerEventData&) override { Report("PointerDownWatcher"); }
};

class PointerEnterWatcher : public PointerActionWatcher<>, public engine::IPointerEnterHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.PointerEnterWatcher";
    void OnPointerEnter(engine::PointerEventData&) override { Report("PointerEnterWatcher"); }
};

class PointerUpWatcher : public PointerActionWatcher<>, public engine::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.PointerUpWatcher";
    void OnPointerUp(engine::PointerEventData&) override { Report("PointerUpWatcher"); }
};

/// `Callback(position)`: the pointer's screen position in pixels as it leaves.
class PointerExitWatcher : public PointerActionWatcher<engine::Vector2>, public engine::IPointerExitHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.PointerExitWatcher";
    void OnPointerExit(engine::PointerEventData& e) override { Report("PointerExitWatcher", e.position); }
};

/// `Callback()` for every clip event of the object's animation player that calls "TriggerEvent"; which
/// clips do, and when, is content of the template.
class AnimatorEventWatcher : public ComponentWatcher<engine::Animator>,
                             public INotifyWidgetAction,
                             public engine::AnimationEventReceiver {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.AnimatorEventWatcher";

    std::function<void()> Callback;

    void TriggerEvent() { CallDelegate("AnimatorEventWatcher", *this, "Callback", Callback); }
    bool OnAnimationEvent(std::string_view function) override {
        if (function != "TriggerEvent") return false;
        TriggerEvent();
        return true;
    }
};

}  // namespace Vorlin::MVVM::Watcher
