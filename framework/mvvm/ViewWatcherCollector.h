// The per-panel list of watchers that the script binder walks when it binds a panel instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Vorlin::MVVM {

class ViewWatcher;

/// A list built by `ViewWatcherCollector::Collect`, shared with the scripts by identity: the same list
/// object comes back until a collect with `resetPath` builds a new one. Scripts read `Count` and
/// `Get(index)`, indexes from 0.
class ViewWatcherList {
public:
    std::vector<engine::Ref<ViewWatcher>> items;

    int Count() const { return static_cast<int>(items.size()); }
    /// The watcher at `index`, or null when the index is out of range or the watcher is gone.
    ViewWatcher* Get(int index) const;
};

/// One component per panel object template: the panel's watchers in binding order.
class ViewWatcherCollector : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.ViewWatcherCollector";

    /// One bound watcher, set on the object template.
    struct WatcherBindField {
        /// The watcher component (on any object of the panel).
        engine::Ref<ViewWatcher> watcher;
        /// Not read by the client.
        std::string type;
        /// The binding path given to the watcher.
        std::string path;
    };

    std::vector<WatcherBindField> WatcherBindList;

    /// The panel's watchers in `WatcherBindList` order, each with its `Path` set from its entry. A list built
    /// before is answered as it is unless `resetPath` is set; otherwise a new list replaces it (the old list
    /// object is dropped, not cleared). No de-duplication: a watcher named twice is listed twice and keeps
    /// the later path. An entry without a watcher is a template error: std::logic_error naming the entry,
    /// and the list keeps the entries appended before it.
    std::shared_ptr<ViewWatcherList> Collect(bool resetPath);

private:
    std::shared_ptr<ViewWatcherList> watcherList_;
};

}  // namespace Vorlin::MVVM
