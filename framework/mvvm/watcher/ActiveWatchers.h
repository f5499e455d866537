// Model to view: the watchers that show and hide objects (their own object, a second object, a list of
// objects, or their own children).
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// Own object active = v.
class ObjectActiveWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ObjectActiveWatcher";
    void OnValueChanged(bool v);
};

/// Own object active = not v.
class ObjectInactiveWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ObjectInactiveWatcher";
    void OnValueChanged(bool v);
};

/// Own object active = v, then `InvertObject` active = not v.
class InvertedActiveWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.InvertedActiveWatcher";

    /// Set on the template; a push without it fails and changes nothing.
    engine::Ref<engine::GameObject> InvertObject;

    void OnValueChanged(bool v);
};

/// Own object active = v, then every entry of `Objects`, in order.
class MultipleActiveWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.MultipleActiveWatcher";

    /// Set on the template; a push with a missing entry fails and changes nothing.
    std::vector<engine::Ref<engine::GameObject>> Objects;

    void OnValueChanged(bool v);
};

/// Of the direct children, only those named exactly s are active.
class ChildActiveWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ChildActiveWatcher";
    void OnValueChanged(const std::string& name);
};

/// Shows the first n direct children, cloning child 0 (the template row) as new last children where there
/// are fewer, and hides the rest. Clones are kept for later pushes. A negative n counts as 0.
class ChildCountWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ChildCountWatcher";

    /// The most rows a push may show: a script value must not clone without bound. Larger counts show this
    /// many, with one Error line.
    static constexpr int kMaxCount = 1000;

    /// Fails, changing nothing, when the object has no child to clone.
    void OnValueChanged(int n);
};

}  // namespace Vorlin::MVVM::Watcher
