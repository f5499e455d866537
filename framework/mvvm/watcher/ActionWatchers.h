// The widget action watchers: one widget event, one call of the binder's Callback.
#pragma once

#include "framework/mvvm/watcher/WidgetEventWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// Each click of the button: `Callback()`.
class ButtonClickWatcher : public ActionWatcher<ButtonClickWatcher, engine::Button> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ButtonClickWatcher";
};

/// Each change of the toggle: `Callback(isOn)`.
class ToggleActionWatcher : public ActionWatcher<ToggleActionWatcher, engine::Toggle, bool> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ToggleActionWatcher";
};

/// Each change of the slider: `Callback(value)`.
class SliderActionWatcher : public ActionWatcher<SliderActionWatcher, engine::Slider, float> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.SliderActionWatcher";
};

/// Each change of the selected index: `Callback(index)`.
class DropdownActionWatcher : public ActionWatcher<DropdownActionWatcher, engine::Dropdown, int> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.DropdownActionWatcher";
};

class RichDropdownActionWatcher : public ActionWatcher<RichDropdownActionWatcher, engine::RichDropdown, int> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RichDropdownActionWatcher";
};

}  // namespace Vorlin::MVVM::Watcher
