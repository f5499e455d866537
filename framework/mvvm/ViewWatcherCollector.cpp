/*
 * Turns the template's bind entries into the list of watchers that scripts read by index. Collect
 * writes each entry's path into its watcher, appends the watcher and keeps the list for later
 * calls.
 */
#include "framework/mvvm/ViewWatcherCollector.h"

#include <stdexcept>

#include "framework/core/EngineExtension.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM {

ViewWatcher* ViewWatcherList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    // A destroyed watcher keeps its slot and reads as null, so Count and the other indexes do not
    // shift.
    return items[static_cast<size_t>(index)].Get();
}

std::shared_ptr<ViewWatcherList> ViewWatcherCollector::Collect(bool resetPath) {
    if (watcherList_ && !resetPath) return watcherList_;
    watcherList_ = std::make_shared<ViewWatcherList>();
    for (size_t i = 0; i < WatcherBindList.size(); ++i) {
        const WatcherBindField& entry = WatcherBindList[i];
        ViewWatcher* watcher = entry.watcher.Get();
        if (!watcher)
            throw std::logic_error("ViewWatcherCollector on " + EngineExtension::GetFullPath(this) +
                                   ": WatcherBindList entry " + std::to_string(i) + " (path \"" + entry.path +
                                   "\") has no watcher");
        watcher->Path = entry.path;
        watcherList_->items.emplace_back(watcher);
    }
    return watcherList_;
}

}  // namespace Vorlin::MVVM
