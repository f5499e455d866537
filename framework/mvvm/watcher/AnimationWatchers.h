// Model to view: the watchers that start an animation by name.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// An empty name disables the layered player. Otherwise the player is enabled and, when its object is itself
/// active, plays the state of that name from its start on the first layer that has it.
class AnimatorPlayWatcher : public ComponentWatcher<engine::Animator>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.AnimatorPlayWatcher";
    void OnValueChanged(const std::string& state);
};

/// An empty name does nothing. Otherwise the clip player is enabled and the clip registered under the name
/// restarts from its start at once, without a fade; an unregistered name plays nothing.
class NamedAnimationPlayWatcher : public ComponentWatcher<engine::ClipPlayer>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.NamedAnimationPlayWatcher";
    void OnValueChanged(const std::string& clip);
};

}  // namespace Vorlin::MVVM::Watcher
