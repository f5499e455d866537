// The scripts' simple audio service: one music source, one effect source and a named clip list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "framework/core/SingletonBehaviour.h"

namespace engine {
class AudioClipInfo;
class AudioSource;
}  // namespace engine

namespace Vorlin {

/// Used only by the scripts; the sources and clips are set on the service's template. A missing source
/// writes a Warn line and plays nothing.
class AudioManager : public SingletonBehaviour<AudioManager> {
public:
    static constexpr const char* kTypeName = "Vorlin.AudioManager";

    engine::Ref<engine::AudioSource> MusicSource;
    /// The source for effects.
    engine::Ref<engine::AudioSource> AudioSource;
    std::vector<std::shared_ptr<engine::AudioClipInfo>> AudioClipList;

    /// Plays MusicSource with its current clip.
    void PlayMusic();
    /// Puts the named clip on MusicSource and plays it.
    void PlayMusic(const std::string& name);
    void StopMusic();
    /// Plays the named clip once on AudioSource.
    void PlayAudio(const std::string& name);
    void PlayAudio(const std::shared_ptr<engine::AudioClipInfo>& clip);

    /// The first clip of AudioClipList with exactly this name; none writes the Error line
    /// "Get audio clip <name> failed".
    std::shared_ptr<engine::AudioClipInfo> GetAudioClip(const std::string& name) const;

private:
    engine::AudioSource* Music() const;
    engine::AudioSource* Effects() const;
};

}  // namespace Vorlin
