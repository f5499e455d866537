/*
 * Forwards the static volume and pause settings to the current player's AudioSystem, and adds or
 * removes the component there as it is enabled or disabled. With no player, reads give 1 and false
 * and writes are dropped.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Get();
    return s ? s->volume() : 1.f;
}

void AudioListener::SetVolume(float volume) {
    if (AudioSystem* s = AudioSystem::Get()) s->SetVolume(volume);
}

bool AudioListener::pause() {
    AudioSystem* s = AudioSystem::Get();
    return s && s->paused();
}

void AudioListener::SetPause(bool paused) {
    if (AudioSystem* s = AudioSystem::Get()) s->SetPaused(paused);
}

void AudioListener::OnEnable() {
    if (AudioSystem* s = AudioSystem::Get()) s->AddListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* s = AudioSystem::Get()) s->RemoveListener(this);
}

}  // namespace engine
