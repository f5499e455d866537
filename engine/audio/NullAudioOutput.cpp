/*
 * Gathers running statistics over the mixed frames and keeps a copy of the latest one.
 */
#include "engine/audio/NullAudioOutput.h"

namespace engine {

void NullAudioOutput::Mix(std::span<const AudioVoice> voices, float) {
    ++m_frames;
    float sum = 0;
    uint64_t highest = m_lastSerial;
    for (const AudioVoice& v : voices) {
        sum += v.gain;
        // Tested against the mark left by earlier frames, so serials 7 and 6 after 5 both count.
        if (v.serial > m_lastSerial) ++m_started;
        if (v.serial > highest) highest = v.serial;
    }
    m_lastSerial = highest;
    if (sum > m_peak) m_peak = sum;
    m_last.assign(voices.begin(), voices.end());
}

}  // namespace engine
