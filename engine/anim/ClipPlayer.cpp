/*
 * Both overloads resolve to a ClipState and hand it to PlayState, where a null state answers null.
 */
#include "engine/anim/ClipPlayer.h"

namespace engine {

ClipState* ClipPlayer::Play(std::string_view name, float fadeDuration) {
    return PlayState(GetState(name), fadeDuration);
}

ClipState* ClipPlayer::Play(const AnimationClip& clip, float fadeDuration) {
    return PlayState(AddClip(clip), fadeDuration);
}

}  // namespace engine
