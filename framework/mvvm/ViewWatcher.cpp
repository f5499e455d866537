/*
 * Works out which directions a watcher serves from the marker interfaces its class inherits, and
 * words the error for a watcher without a target.
 */
#include "framework/mvvm/ViewWatcher.h"

#include "framework/mvvm/ComponentWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM {

int ViewWatcher::NotifyType() const {
    int type = 0;
    // The casts test the object's run-time class: both markers give 1 | 2 = 3, neither gives 0.
    if (dynamic_cast<const INotifyViewChanged*>(this)) type |= kNotifyViewChanged;
    if (dynamic_cast<const INotifyWidgetAction*>(this)) type |= kNotifyWidgetAction;
    return type;
}

namespace Watcher {

void ThrowNoTarget(const char* kind, const ViewWatcher& watcher) {
    ThrowTemplateError(kind, watcher, "has no Target");
}

}  // namespace Watcher
}  // namespace Vorlin::MVVM
