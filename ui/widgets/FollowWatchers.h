// Watchers that let a view-model set the targets of the followers.
#pragma once

#include "engine/math/Vector.h"
#include "framework/mvvm/ComponentWatcher.h"
#include "ui/widgets/LookForward.h"
#include "ui/widgets/UIFollowTarget.h"
#include "ui/widgets/UIFollowVector.h"

namespace Pelk {

/// Sets the follower's `target` (an empty transform allowed).
class UIFollowTargetWatcher : public Vorlin::MVVM::Watcher::ComponentWatcher<UIFollowTarget>,
                              public Vorlin::MVVM::INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Pelk.UIFollowTargetWatcher";
    void OnValueChanged(engine::Transform* value);
};

/// Sets the follower's `target` to the point (now present).
class UIFollowVectorWatcher : public Vorlin::MVVM::Watcher::ComponentWatcher<UIFollowVector>,
                              public Vorlin::MVVM::INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Pelk.UIFollowVectorWatcher";
    void OnValueChanged(engine::Vector3 value);
};

/// Sets `forward`.
class LookForwardWatcher : public Vorlin::MVVM::Watcher::ComponentWatcher<LookForward>,
                           public Vorlin::MVVM::INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Pelk.LookForwardWatcher";
    void OnValueChanged(bool value);
};

}  // namespace Pelk
