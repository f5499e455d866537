// The two watchers that bind a CenterScrollView to a view-model: select by index, report the selection.
#pragma once

#include "engine/core/Event.h"
#include "framework/mvvm/ComponentWatcher.h"
#include "framework/mvvm/watcher/WidgetEventWatcher.h"
#include "ui/lists/CenterScrollView.h"

namespace Pelk {

/// A pushed item index (from 0) scrolls the list smoothly, over 0.5 s, until that item's middle is at the
/// view's middle; a push while a smooth scroll runs, or before the list is initialised, is dropped.
class CenterScrollViewValueWatcher : public Vorlin::MVVM::Watcher::ComponentWatcher<CenterScrollView>,
                                     public Vorlin::MVVM::INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Pelk.CenterScrollViewValueWatcher";
    void OnValueChanged(int value);
};

/// The event the action watcher reports (found by the watcher base).
inline engine::Event<int>& ActionEvent(CenterScrollView& list) {
    return list.OnSelect;
}

/// Forwards every selection of the list (item index from 0) to `Callback`, from the watcher's creation on;
/// an empty `Callback` ignores it.
class CenterScrollViewActionWatcher
    : public Vorlin::MVVM::Watcher::ActionWatcher<CenterScrollViewActionWatcher, CenterScrollView, int> {
public:
    static constexpr const char* kTypeName = "Pelk.CenterScrollViewActionWatcher";
};

}  // namespace Pelk
