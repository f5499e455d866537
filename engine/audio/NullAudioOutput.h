// The headless audio device: keeps what it was given so tests and tools can read the mix.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

class NullAudioOutput final : public AudioOutput {
public:
    void Mix(std::span<const AudioVoice> voices, float deltaSeconds) override;

    /// Frames mixed so far.
    int frames() const { return m_frames; }
    /// The voices of the last frame mixed.
    const std::vector<AudioVoice>& lastMix() const { return m_last; }
    /// Distinct voice starts seen (a restarted sound counts again).
    int64_t voicesStarted() const { return m_started; }
    /// Largest sum of gains in one frame.
    float peakGain() const { return m_peak; }

private:
    int m_frames = 0;
    int64_t m_started = 0;
    float m_peak = 0;
    uint64_t m_lastSerial = 0;  // serials only grow, so anything above this is new
    std::vector<AudioVoice> m_last;
};

}  // namespace engine
