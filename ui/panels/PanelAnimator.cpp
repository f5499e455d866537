/*
 * Registers the named clips on awake, enter first, so a shared name registers once.
 */
#include "ui/panels/PanelAnimator.h"

namespace Vorlin {

void PanelAnimator::Awake() {
    for (const engine::AnimationClip* clip : {&EnterClip, &LeaveClip})
        if (IsSet(*clip) && !HasState(clip->name)) AddClip(*clip);
}

}  // namespace Vorlin
