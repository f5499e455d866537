// The two-way watchers of the toggle, the dropdowns and the input fields (the slider's is
// SliderValueWatcher): pushes set the widget's value, and each change of it goes to OnViewChanged.
#pragma once

#include <string>

#include "engine/ui/EventHandlers.h"
#include "framework/mvvm/watcher/WidgetEventWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// The toggle's on-state, both ways (on and off are reported).
class ToggleValueWatcher : public TwoWayWatcher<ToggleValueWatcher, engine::Toggle, bool> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ToggleValueWatcher";
};

/// The selected option index (from 0), both ways; the dropdown keeps pushed indexes inside its options.
class DropdownValueWatcher : public TwoWayWatcher<DropdownValueWatcher, engine::Dropdown, int> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.DropdownValueWatcher";
};

class RichDropdownValueWatcher : public TwoWayWatcher<RichDropdownValueWatcher, engine::RichDropdown, int> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RichDropdownValueWatcher";
};

/// The field's text, both ways; every character change is reported, not only the end of editing. The
/// pointer notifications are taken and left alone: the on-screen keyboard is the field's own business.
template <class Derived, class W>
class FieldValueWatcher : public TwoWayWatcher<Derived, W, std::string>,
                          public engine::IPointerClickHandler,
                          public engine::IPointerExitHandler {
public:
    void OnPointerClick(engine::PointerEventData&) override {}
    void OnPointerExit(engine::PointerEventData&) override {}
};

class InputFieldValueWatcher : public FieldValueWatcher<InputFieldValueWatcher, engine::InputField> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.InputFieldValueWatcher";
};

class RichInputFieldValueWatcher
    : public FieldValueWatcher<RichInputFieldValueWatcher, engine::RichInputField> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RichInputFieldValueWatcher";
};

}  // namespace Vorlin::MVVM::Watcher
