// Ramps an audio source's volume over a set time, then stops the source and switches itself off.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
}

namespace Vorlin::Audio {

/// Each frame while enabled: starts the source if it is not playing, adds the frame's (scaled) time and
/// sets volume = InitialVolume + clamp(elapsed / Duration, 0, 1) x (TargetVolume - InitialVolume); once the
/// elapsed time exceeds Duration it stops the source and disables itself. Enabling it again restarts the
/// ramp. A Duration of 0 or less sets TargetVolume at the first frame (and stops there).
class AudioFader : public engine::Behaviour {
public:
    /// The source it drives: the one on the same object, taken when the fader is created, unless a
    /// template already set another.
    engine::Ref<engine::AudioSource> AudioSource;
    float InitialVolume = 0;  ///< default 0
    float TargetVolume = 1;   ///< default 1
    float Duration = 1;       ///< seconds; default 1
    float elapsedTime_ = 0;   ///< seconds since the ramp (re)started

    /// The enable step: restarts the ramp (scripts may run it directly).
    void OnEnable() override { elapsedTime_ = 0; }

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Vorlin::Audio
