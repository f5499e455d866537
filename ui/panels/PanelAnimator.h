// A panel's clip player holding the two transition clips the panel-state watcher plays.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/ClipPlayer.h"

namespace Vorlin {

/// The mixer of a panel with its enter and leave clips (set on the template; a clip without a name is
/// unset). At creation each set clip gets a state in the mixer's table unless one of its name exists, so
/// one clip named in both fields serves both directions.
class PanelAnimator : public engine::ClipPlayer {
public:
    static constexpr const char* kTypeName = "Vorlin.PanelAnimator";

    engine::AnimationClip EnterClip;
    engine::AnimationClip LeaveClip;

    static bool IsSet(const engine::AnimationClip& clip) { return !clip.name.empty(); }

protected:
    void Awake() override;
};

}  // namespace Vorlin
