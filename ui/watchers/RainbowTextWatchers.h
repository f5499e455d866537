// Model to view: numbers and texts written into a rainbow text (which colours "<rainbow>" texts).
#pragma once

#include <string>

#include "framework/mvvm/watcher/ValueWatchers.h"
#include "ui/effects/RainbowText.h"

namespace Vorlin::MVVM::Watcher {

/// `RainbowText.SetText` with the text, or with the grouped number text of n.
template <class Derived>
class RainbowValueWatcher
    : public SetterWatcher<Derived, widgets::RainbowText, std::string, &widgets::RainbowText::SetText>,
      public INotifyModelChanged {
    using Setter = SetterWatcher<Derived, widgets::RainbowText, std::string, &widgets::RainbowText::SetText>;

public:
    using Setter::OnValueChanged;
    void OnValueChanged(int n) { OnValueChanged(GroupedNumberText(n)); }
};

class SuperTextValueWatcher : public RainbowValueWatcher<SuperTextValueWatcher> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.SuperTextValueWatcher";
};

/// The same as SuperTextValueWatcher under the name older panels bind.
class RainbowTextWacher : public RainbowValueWatcher<RainbowTextWacher> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RainbowTextWacher";
};

}  // namespace Vorlin::MVVM::Watcher
