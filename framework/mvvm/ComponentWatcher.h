// The generic base of the watchers that drive one widget of kind T.
#pragma once

#include "engine/core/Object.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// Throws std::logic_error "<kind> on <object path> has no Target".
[[noreturn]] void ThrowNoTarget(const char* kind, const ViewWatcher& watcher);

/// Holds the widget a watcher drives. `Target` is set on the object template and never assigned at run
/// time; a push into a watcher whose template left it unset fails with std::logic_error (a script sees
/// the message as an error of its call), and nothing else is touched.
template <class T>
class ComponentWatcher : public ViewWatcher {
public:
    engine::Ref<T> Target;

protected:
    T& RequireTarget(const char* kind) const {
        T* target = Target.Get();
        if (!target) ThrowNoTarget(kind, *this);
        return *target;
    }
};

}  // namespace Vorlin::MVVM::Watcher
