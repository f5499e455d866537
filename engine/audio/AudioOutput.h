// Where the mixer sends each frame's voices: a device in a real build, NullAudioOutput headless.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/Object.h"

namespace engine {

class AudioClipInfo;

/// One sound playing in this frame's mix, before the frame's time is added to it.
struct AudioVoice {
    ObjectId source;                            ///< the AudioSource playing it
    std::shared_ptr<const AudioClipInfo> clip;  ///< never null
    uint64_t serial = 0;                        ///< unique per start: a new value means the sound (re)started
    float gain = 0;        ///< source volume x one-shot scale x listener volume; 0 with no listener
    double time = 0;       ///< seconds into the clip
    bool oneShot = false;  ///< from PlayOneShot (overlapping voices of the same source)
    bool loop = false;
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    /// Called once per frame from the mixer with every voice playing: sources in the order they started
    /// playing, each source's main voice before its one-shots (oldest first). Empty while the listener is
    /// paused. `deltaSeconds` is the span of real time the mix covers.
    virtual void Mix(std::span<const AudioVoice> voices, float deltaSeconds) = 0;
};

}  // namespace engine
