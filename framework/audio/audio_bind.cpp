// Script and template view of the audio services and components.
#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "framework/audio/AudioFader.h"
#include "framework/audio/AudioManager.h"
#include "framework/audio/AudioPlay.h"
#include "framework/audio/AudioTypes.h"
#include "framework/audio/simple/AudioManager.h"

namespace Vorlin::Audio {

void RegisterAudioTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::AudioClipInfo;
    constexpr uint32_t kScriptOnly = kScript | kDebug;

    Class<AudioManager, engine::Behaviour>(reg, "Vorlin.Audio.AudioManager")
        .Field<&AudioManager::musicClips>("musicClips")
        .Field<&AudioManager::musicAudioSource>("musicAudioSource")
        .Field<&AudioManager::soundAudioSource>("soundAudioSource")
        .Field<&AudioManager::isLoading>("isLoading", kScriptOnly)
        .Field<&AudioManager::MusicBG>("MusicBG", kScriptOnly)
        .Field<&AudioManager::MaxCountPerAudio>("MaxCountPerAudio")
        .Field<&AudioManager::lastMusic>("lastMusic", kScriptOnly)
        .Field<&AudioManager::isMusicOn>("isMusicOn")
        .Field<&AudioManager::isSoundOn>("isSoundOn")
        .Property<&AudioManager::IsMusicOn, &AudioManager::SetIsMusicOn>("IsMusicOn", kScriptOnly)
        .Property<&AudioManager::IsSoundOn, &AudioManager::SetIsSoundOn>("IsSoundOn", kScriptOnly)
        .Method<[](AudioManager& m) { m.Start(); }>("Start")
        .Method<&AudioManager::PlayMusic>("PlayMusic")
        .Method<&AudioManager::StopMusic>("StopMusic")
        .Method<&AudioManager::PlayOneShot>("PlayOneShot")
        .Method<&AudioManager::PlayOneShotName>("PlayOneShotName")
        .Method<&AudioManager::PlayAudio>("PlayAudio")
        .Method<&AudioManager::DestroyAllAudio>("DestroyAllAudio")
        .StaticProperty<[] { return AudioManager::Instance(); }>("Instance");

    using Simple = Vorlin::AudioManager;
    Class<Simple, engine::Behaviour>(reg, "Vorlin.AudioManager")
        .Field<&Simple::MusicSource>("MusicSource")
        .Field<&Simple::AudioSource>("AudioSource")
        .Field<&Simple::AudioClipList>("AudioClipList")
        .Method<[](Simple& m) { m.PlayMusic(); }>("PlayMusic")
        .Method<[](Simple& m, const std::string& name) { m.PlayMusic(name); }>("PlayMusic")
        .Method<&Simple::StopMusic>("StopMusic")
        .Method<[](Simple& m, const std::string& name) { m.PlayAudio(name); }>("PlayAudio")
        .Method<[](Simple& m, const std::shared_ptr<AudioClipInfo>& clip) { m.PlayAudio(clip); }>("PlayAudio")
        .StaticProperty<[] { return Simple::Instance(); }>("Instance");

    Class<AudioFader, engine::Behaviour>(reg, "Vorlin.Audio.AudioFader")
        .Field<&AudioFader::AudioSource>("AudioSource")
        .Field<&AudioFader::InitialVolume>("InitialVolume")
        .Field<&AudioFader::TargetVolume>("TargetVolume")
        .Field<&AudioFader::Duration>("Duration")
        .Field<&AudioFader::elapsedTime_>("elapsedTime_", kScriptOnly)
        .Method<[](AudioFader& f) { f.OnEnable(); }>("OnEnable");

    Class<AudioPlay, engine::Behaviour>(reg, "Vorlin.Audio.AudioPlay")
        .Field<&AudioPlay::clip>("clip")
        .Method<[](AudioPlay& p) { p.PlayOneShot(); }>("PlayOneShot")
        .Method<[](AudioPlay& p, bool v) { p.PlayOneShot(v); }>("PlayOneShot");
}

}  // namespace Vorlin::Audio
