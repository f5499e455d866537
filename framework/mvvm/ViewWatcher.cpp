#include "framework/mvvm/ViewWatcher.h"

#include <stdexcept>
#include <string>

#include "framework/core/EngineExtension.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM {

int ViewWatcher::NotifyType() const {
    int type = 0;
    if (dynamic_cast<const INotifyViewChanged*>(this)) type |= kNotifyViewChanged;
    if (dynamic_cast<const INotifyWidgetAction*>(this)) type |= kNotifyWidgetAction;
    return type;
}

namespace Watcher {

void ThrowNoTarget(const char* kind, const ViewWatcher& watcher) {
    throw std::logic_error(std::string(kind) + " on " + EngineExtension::GetFullPath(&watcher) +
                           " has no Target");
}

}  // namespace Watcher
}  // namespace Vorlin::MVVM
