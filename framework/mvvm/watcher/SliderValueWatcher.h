// Both ways on a slider: pushed values move the slider, and every change of its value (by the user or by a
// push) is reported through OnViewChanged. The battle's enemy labels push their health fraction here.
#pragma once

#include "framework/mvvm/watcher/WidgetEventWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// `OnValueChanged(float)` sets the slider's value through its notifying setter: the slider's own range
/// rules apply, and a change is echoed through `OnViewChanged` with the resulting value.
class SliderValueWatcher : public TwoWayWatcher<SliderValueWatcher, engine::Slider, float> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.SliderValueWatcher";
};

}  // namespace Vorlin::MVVM::Watcher
