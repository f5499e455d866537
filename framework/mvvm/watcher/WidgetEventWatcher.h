// The bases of the watchers that listen to an event of their Target: the two-way watchers (pushed values
// go into the widget, its changes come back through OnViewChanged) and the widget action watchers (the
// widget's event goes to Callback).
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "framework/mvvm/ComponentWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::Watcher {

/// Listens to one event of the Target from the watcher's creation (its first activation) until it is
/// destroyed, so a widget that outlives its watcher keeps no dead listener. Without a Target at creation
/// there is no listener at all (a template error; pushes report it).
template <class W, class... A>
class WidgetEventWatcher : public ComponentWatcher<W> {
protected:
    /// The event of the widget this kind listens to.
    virtual engine::Event<A...>& WatchedEvent(W& widget) const = 0;
    /// One notification of that event.
    virtual void Notified(A... args) = 0;

    void Awake() override {
        W* widget = this->Target.Get();
        if (!widget) return;
        listened_ = widget;
        token_ = WatchedEvent(*widget).Add([self = engine::Ref<WidgetEventWatcher>(this)](A... args) {
            if (WidgetEventWatcher* watcher = self.Get()) watcher->Notified(std::move(args)...);
        });
    }
    void OnDestroy() override {
        if (W* widget = listened_.Get()) WatchedEvent(*widget).Remove(token_);
        token_ = 0;
    }

private:
    engine::Ref<W> listened_;
    engine::EventToken token_ = 0;
};

// The value setters the two-way watchers push through: the notifying ones, so the widget's own rules for
// valid values apply and a real change is reported back.
inline void SetWidgetValue(engine::Slider& w, float v) {
    w.SetValue(v);
}
inline void SetWidgetValue(engine::Toggle& w, bool v) {
    w.SetIsOn(v);
}
inline void SetWidgetValue(engine::DropdownBase& w, int v) {
    w.SetValue(v);
}
inline void SetWidgetValue(engine::InputFieldBase& w, std::string v) {
    w.SetText(std::move(v));
}

/// Both ways on a widget whose value is of kind V: `OnValueChanged` sets it through the notifying setter,
/// and every change of it (by the user or by a push) goes to `OnViewChanged`. A push of the current value
/// changes nothing and is not reported; ignoring the echo of its own pushes is the binder's business.
template <class Derived, class W, class V>
class TwoWayWatcher : public WidgetEventWatcher<W, V>, public INotifyModelChanged, public INotifyViewChanged {
public:
    /// Receives the widget's new value; empty swallows the change. Set by the binder.
    std::function<void(V)> OnViewChanged;

    void OnValueChanged(V value) { SetWidgetValue(this->RequireTarget(Kind()), std::move(value)); }

protected:
    static constexpr const char* Kind() { return ShortKind(Derived::kTypeName); }
    engine::Event<V>& WatchedEvent(W& widget) const override { return widget.onValueChanged; }
    void Notified(V value) override { CallDelegate(Kind(), *this, "OnViewChanged", OnViewChanged, value); }
};

// The events the action watchers report: a button's click, the new value of the other widgets.
inline engine::Event<>& ActionEvent(engine::Button& w) {
    return w.onClick;
}
template <class W>
auto& ActionEvent(W& w) {
    return w.onValueChanged;
}

/// One widget event, one call of `Callback` with the event's argument, in the order the engine delivers
/// them: no state, no filtering. An empty Callback swallows the event.
template <class Derived, class W, class... A>
class ActionWatcher : public WidgetEventWatcher<W, A...>, public INotifyWidgetAction {
public:
    std::function<void(A...)> Callback;

protected:
    engine::Event<A...>& WatchedEvent(W& widget) const override { return ActionEvent(widget); }
    void Notified(A... args) override {
        CallDelegate(ShortKind(Derived::kTypeName), *this, "Callback", Callback, args...);
    }
};

}  // namespace Vorlin::MVVM::Watcher
