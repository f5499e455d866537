// The view end of a panel's binding: every watcher is one endpoint between one view-model field of the
// scripts and one widget. The script binder finds the view-model field by `Path` and reads `NotifyType` to
// learn which directions the watcher serves.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace Vorlin::MVVM {

/// Marker: the watcher takes model values through its `OnValueChanged` overloads.
class INotifyModelChanged {
public:
    virtual ~INotifyModelChanged() = default;
};

/// Marker: the watcher reports user edits of its widget through `OnViewChanged`.
class INotifyViewChanged {
public:
    virtual ~INotifyViewChanged() = default;
};

/// Marker: the watcher raises widget events through `Callback`.
class INotifyWidgetAction {
public:
    virtual ~INotifyWidgetAction() = default;
};

/// Base component of every watcher. Each kind adds its `OnValueChanged` overloads, delegates and tuning
/// fields; they are reached by name from the scripts and by static type from client code.
class ViewWatcher : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.ViewWatcher";

    /// `NotifyType` bit: user edits are reported through `OnViewChanged`.
    static constexpr int kNotifyViewChanged = 1;
    /// `NotifyType` bit: widget events are raised through `Callback`.
    static constexpr int kNotifyWidgetAction = 2;

    /// The binding path, written by `ViewWatcherCollector::Collect` (a template value is overwritten
    /// there). Its syntax belongs to the script side.
    std::string Path;
    /// Set on the template for the script side; the client never reads it.
    bool Static = false;

    /// The directions the watcher's kind serves: kNotifyViewChanged when it reports edits, plus
    /// kNotifyWidgetAction when it raises widget events. Taking model values does not enter the value.
    int NotifyType() const;
};

}  // namespace Vorlin::MVVM
