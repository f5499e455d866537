#include "framework/mvvm/watcher/SliderValueWatcher.h"

#include "engine/ui/RectTransform.h"

namespace Vorlin::MVVM::Watcher {

void SliderValueWatcher::Awake() {
    engine::Slider* slider = Target.Get();
    if (!slider) return;
    listened_ = slider;
    listener_ = slider->onValueChanged.Add([self = engine::Ref<SliderValueWatcher>(this)](float value) {
        SliderValueWatcher* watcher = self.Get();
        if (!watcher || !watcher->OnViewChanged) return;
        // A copy: the callback may replace itself.
        std::function<void(float)> callback = watcher->OnViewChanged;
        callback(value);
    });
}

void SliderValueWatcher::OnDestroy() {
    // The subscription lives as long as the watcher; a slider that outlives it must not keep the listener.
    if (engine::Slider* slider = listened_.Get()) slider->onValueChanged.Remove(listener_);
    listener_ = 0;
}

void SliderValueWatcher::OnValueChanged(float value) {
    RequireTarget("SliderValueWatcher").SetValue(value);
}

}  // namespace Vorlin::MVVM::Watcher
