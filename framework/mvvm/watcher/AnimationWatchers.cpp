#include "framework/mvvm/watcher/AnimationWatchers.h"

#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"

namespace Vorlin::MVVM::Watcher {

void AnimatorPlayWatcher::OnValueChanged(const std::string& state) {
    engine::Animator& player = RequireTarget("AnimatorPlayWatcher");
    if (state.empty()) {
        player.SetEnabled(false);
        return;
    }
    player.SetEnabled(true);
    if (player.gameObject()->activeSelf()) player.Play(state, -1, 0.f);
}

void NamedAnimationPlayWatcher::OnValueChanged(const std::string& clip) {
    if (clip.empty()) return;
    engine::ClipPlayer& player = RequireTarget("NamedAnimationPlayWatcher");
    player.SetEnabled(true);
    engine::ClipState* state = player.GetState(clip);
    if (!state) return;
    // Playing a clip that already plays changes nothing; stopping it first makes it start over.
    state->Stop();
    player.Play(clip, 0.f);
}

}  // namespace Vorlin::MVVM::Watcher
