// Both ways on a slider: pushed values move the slider, and every change of its value (by the user or by a
// push) is reported through OnViewChanged.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/ui/Slider.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

class SliderValueWatcher : public ComponentWatcher<engine::Slider>,
                           public INotifyModelChanged,
                           public INotifyViewChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.SliderValueWatcher";

    /// Receives the slider's new value; empty swallows the change. Set by the binder.
    std::function<void(float)> OnViewChanged;

    /// Sets the slider's value through its notifying setter: the slider's own range rules apply, and a
    /// change is echoed through OnViewChanged with the resulting value (a push of the current value is not).
    void OnValueChanged(float value);

protected:
    /// Listens to the slider once, from the watcher's creation on; without a Target there is no listener.
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Slider> listened_;
    engine::EventToken listener_ = 0;
};

}  // namespace Vorlin::MVVM::Watcher
