/*
 * Finds clips by name and hands them to one of two sources. Music replaces the source's clip and
 * starts it, while effects go out as one-shots that leave the source's own clip alone. The play
 * and stop calls fetch their source through Music or Effects, which may return null, so each tests
 * the pointer first.
 */
#include "framework/audio/simple/AudioManager.h"

#include "engine/assets/Asset.h"
#include "engine/audio/AudioSource.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"

namespace Vorlin {

engine::AudioSource* AudioManager::Music() const {
    engine::AudioSource* s = MusicSource.Get();
    if (!s) Log::Warn(EngineExtension::GetFullPath(this) + ": Vorlin.AudioManager has no MusicSource");
    return s;
}

engine::AudioSource* AudioManager::Effects() const {
    engine::AudioSource* s = AudioSource.Get();
    if (!s) Log::Warn(EngineExtension::GetFullPath(this) + ": Vorlin.AudioManager has no AudioSource");
    return s;
}

std::shared_ptr<engine::AudioClipInfo> AudioManager::GetAudioClip(const std::string& name) const {
    // Null slots in the list are skipped, as they have no name to compare.
    for (const auto& clip : AudioClipList)
        if (clip && clip->name() == name) return clip;
    Log::Error("Get audio clip " + name + " failed");
    return nullptr;
}

void AudioManager::PlayMusic() {
    if (engine::AudioSource* s = Music()) s->Play();
}

void AudioManager::PlayMusic(const std::string& name) {
    // The clip is looked up before the source is touched, so an unknown name leaves the current
    // music as it was.
    auto clip = GetAudioClip(name);
    if (!clip) return;
    if (engine::AudioSource* s = Music()) {
        s->SetClip(clip);
        s->Play();
    }
}

void AudioManager::StopMusic() {
    if (engine::AudioSource* s = Music()) s->Stop();
}

void AudioManager::PlayAudio(const std::string& name) {
    if (auto clip = GetAudioClip(name)) PlayAudio(clip);
}

void AudioManager::PlayAudio(const std::shared_ptr<engine::AudioClipInfo>& clip) {
    if (!clip) return;
    if (engine::AudioSource* s = Effects()) s->PlayOneShot(clip);
}

}  // namespace Vorlin
