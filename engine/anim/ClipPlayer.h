// The animation mixer: named clip states played at once or with a cross-fade, pause and resume of the
// whole player.
#pragma once

#include <string_view>

#include "engine/anim/ClipPlayerBase.h"

namespace engine {

/// A unit's (or a panel's) clip player. `Play` with a fade blends at a fixed speed: a full fade takes
/// `fadeDuration` seconds, a partial one proportionally less. Playing the clip that already plays changes
/// nothing; a name the table lacks plays nothing and answers null (no log: behaviours ask every frame).
class ClipPlayer : public ClipPlayerBase {
public:
    /// The cross-fade the battle uses: 0.2 s for a full fade.
    static constexpr float kDefaultFade = 0.2f;

    /// Plays the named clip; fadeDuration <= 0 plays at once. Returns the state, or null.
    ClipState* Play(std::string_view name, float fadeDuration = 0);
    /// Plays a clip given by value: its state (by name) is made when missing.
    ClipState* Play(const AnimationClip& clip, float fadeDuration = 0);

    /// Freezes the whole player: no time, no fades, no events until Resume. Play still switches states.
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }

protected:
    bool CanAdvance() const override { return !m_paused && ClipPlayerBase::CanAdvance(); }

private:
    bool m_paused = false;
};

}  // namespace engine
