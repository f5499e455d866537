/*
 * Keeps the playback positions of a source's main voice and one-shots. Starting a sound stamps it
 * with a fresh serial and lists the source with the AudioSystem, which then calls Advance on each
 * frame that is not paused until it returns false. Stopping only clears the state here; the entry
 * in the system's list goes at its next unpaused mix.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

namespace {
float Clamp01(float v) {
    if (std::isnan(v)) return 0.f;
    return std::clamp(v, 0.f, 1.f);
}

// Moves a voice on; false once a clip that does not loop has reached its end.
bool Forward(double& time, double length, bool loop, float delta) {
    time += delta;
    if (length <= 0) return true;  // unknown length: plays until stopped
    if (time < length) return true;
    if (!loop) return false;
    // Keeps the overshoot so that loops stay in step: 2.9 s plus 0.25 s in a 3 s clip goes on at
    // 0.15 s.
    time = std::fmod(time, length);
    return true;
}
}  // namespace

void AudioSource::SetClip(std::shared_ptr<AudioClipInfo> clip) {
    if (clip == m_clip) return;
    m_clip = std::move(clip);
    m_playing = false;
    m_time = 0;
}

void AudioSource::SetVolume(float volume) {
    m_volume = Clamp01(volume);
}

bool AudioSource::CanPlay() const {
    return isActiveAndEnabled() && AudioSystem::Get() != nullptr;
}

void AudioSource::Track() {
    // A second entry would advance the voices twice a frame. The flag outlives Stop, so a Play
    // before the next mix reuses the entry.
    if (m_tracked) return;
    if (AudioSystem* s = AudioSystem::Get()) {
        s->Track(this);
        m_tracked = true;
    }
}

void AudioSource::Play() {
    if (!m_clip || !CanPlay()) return;
    m_playing = true;
    m_time = 0;
    // CanPlay has already ruled out a null system here.
    m_serial = AudioSystem::Get()->NextSerial();
    Track();
}

void AudioSource::Stop() {
    m_playing = false;
    m_time = 0;
    m_oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClipInfo> clip, float volumeScale) {
    if (!clip || !CanPlay()) return;
    if (std::isnan(volumeScale) || volumeScale < 0) volumeScale = 0;
    if (int(m_oneShots.size()) >= kMaxOneShotVoices) m_oneShots.erase(m_oneShots.begin());
    m_oneShots.push_back({std::move(clip), volumeScale, 0.0, AudioSystem::Get()->NextSerial()});
    Track();
}

void AudioSource::OnEnable() {
    if (m_playOnAwake && m_clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::Advance(float deltaSeconds, float listenerGain, std::vector<AudioVoice>& out) {
    if (m_playing && m_clip) {
        // Pushed before advancing, so a new sound is first mixed at time 0 and one that ends
        // within this frame is still heard.
        out.push_back({Id(), m_clip, m_serial, m_volume * listenerGain, m_time, false, m_loop});
        m_playing = Forward(m_time, m_clip->length(), m_loop, deltaSeconds);
        if (!m_playing) m_time = 0;
    }
    for (auto it = m_oneShots.begin(); it != m_oneShots.end();) {
        out.push_back(
            {Id(), it->clip, it->serial, m_volume * it->scale * listenerGain, it->time, true, false});
        if (Forward(it->time, it->clip->length(), false, deltaSeconds))
            ++it;
        else
            it = m_oneShots.erase(it);
    }
    return isPlaying();
}

}  // namespace engine
