/*
 * Mixes once per frame: OnRender collects voices from the tracked sources and passes them to the
 * output. Sources enter the list when they start a sound and leave it when Advance reports that
 * nothing plays or the object is gone. Listeners decide only whether the gain is the master volume
 * or 0.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem::AudioSystem() : m_output(std::make_unique<NullAudioOutput>()) {}
AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Get() {
    Player* p = Player::Current();
    if (!p) return nullptr;
    if (auto* s = p->FindSystem<AudioSystem>()) return s;
    return static_cast<AudioSystem*>(p->AdoptSystem(std::make_unique<AudioSystem>()));
}

void AudioSystem::SetOutput(std::unique_ptr<AudioOutput> output) {
    m_output = output ? std::move(output) : std::make_unique<NullAudioOutput>();
}

void AudioSystem::SetVolume(float volume) {
    m_volume = std::isnan(volume) ? 0.f : std::clamp(volume, 0.f, 1.f);
}

bool AudioSystem::HasListener() const {
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [](const Ref<AudioListener>& l) { return l.Get() && l.Get()->isActiveAndEnabled(); });
}

void AudioSystem::Track(AudioSource* source) {
    m_sources.emplace_back(source);
}

void AudioSystem::AddListener(AudioListener* listener) {
    m_listeners.emplace_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase(m_listeners, Ref<AudioListener>(listener));
}

void AudioSystem::OnRender() {
    const float dt = Time::unscaledDeltaTime();
    // Clearing each frame also drops the clip references held by the last mix.
    m_voices.clear();
    // Advance is skipped while paused, so positions hold and sources stay listed; the output still
    // gets an empty mix.
    if (m_paused) {
        m_output->Mix({}, dt);
        return;
    }
    const float gain = HasListener() ? m_volume : 0.f;
    // Advance never starts sounds, so the list cannot grow during the walk.
    std::erase_if(m_sources, [&](const Ref<AudioSource>& r) {
        AudioSource* s = r.Get();
        if (!s) return true;
        if (s->Advance(dt, gain, m_voices)) return false;
        // Without this reset the source's next Play would skip Track and never be mixed.
        s->m_tracked = false;
        return true;
    });
    m_output->Mix(m_voices, dt);
}

}  // namespace engine
