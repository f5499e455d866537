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

// Binds two different classes that are both called AudioManager in C++; their script names, with
// and without "Audio", keep them apart. Scripts see the strings given here, so changing one breaks
// its users.
void RegisterAudioTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::AudioClipInfo;
    // Used for run-time state such as isLoading and elapsedTime_, and for the two switch
    // properties, whose stored values are already bound as fields.
    constexpr uint32_t kScriptOnly = kScript | kDebug;

    // The field isMusicOn and the property IsMusicOn are not interchangeable. Writing the property
    // runs SetIsMusicOn, which also switches the music source; writing the field changes the flag
    // alone.
    Class<AudioManager, engine::Behaviour>(reg, "Vorlin.Audio.AudioManager")
        .Field<&AudioManager::musicClips>()
        .Field<&AudioManager::musicAudioSource>()
        .Field<&AudioManager::soundAudioSource>()
        .Field<&AudioManager::isLoading>(kScriptOnly)
        .Field<&AudioManager::MusicBG>(kScriptOnly)
        .Field<&AudioManager::MaxCountPerAudio>()
        .Field<&AudioManager::lastMusic>(kScriptOnly)
        .Field<&AudioManager::isMusicOn>()
        .Field<&AudioManager::isSoundOn>()
        .Property<&AudioManager::IsMusicOn, &AudioManager::SetIsMusicOn>(kScriptOnly)
        .Property<&AudioManager::IsSoundOn, &AudioManager::SetIsSoundOn>(kScriptOnly)
        .Method<[](AudioManager& m) { m.Start(); }>("Start")
        .Method<&AudioManager::PlayMusic>()
        .Method<&AudioManager::StopMusic>()
        .Method<&AudioManager::PlayOneShot>()
        .Method<&AudioManager::PlayOneShotName>()
        .Method<&AudioManager::PlayAudio>()
        .Method<&AudioManager::DestroyAllAudio>()
        .StaticProperty<&AudioManager::Instance>();

    using Simple = Vorlin::AudioManager;
    // The alias is needed because plain AudioManager means the Audio one inside this namespace.
    // PlayMusic and PlayAudio are overloaded, so each lambda selects one version by its
    // parameters.
    Class<Simple, engine::Behaviour>(reg, "Vorlin.AudioManager")
        .Field<&Simple::MusicSource>()
        .Field<&Simple::AudioSource>()
        .Field<&Simple::AudioClipList>()
        .Method<[](Simple& m) { m.PlayMusic(); }>("PlayMusic")
        .Method<[](Simple& m, const std::string& name) { m.PlayMusic(name); }>("PlayMusic")
        .Method<&Simple::StopMusic>()
        .Method<[](Simple& m, const std::string& name) { m.PlayAudio(name); }>("PlayAudio")
        .Method<[](Simple& m, const std::shared_ptr<AudioClipInfo>& clip) { m.PlayAudio(clip); }>("PlayAudio")
        .StaticProperty<&Simple::Instance>();

    // OnEnable sets the elapsed time back to zero but does not enable the component, so a fader
    // that has switched itself off must also be enabled to run again.
    Class<AudioFader, engine::Behaviour>(reg, "Vorlin.Audio.AudioFader")
        .Field<&AudioFader::AudioSource>()
        .Field<&AudioFader::InitialVolume>()
        .Field<&AudioFader::TargetVolume>()
        .Field<&AudioFader::Duration>()
        .Field<&AudioFader::elapsedTime_>(kScriptOnly)
        .Method<[](AudioFader& f) { f.OnEnable(); }>("OnEnable");

    // Both versions share one script name; the one taking a bool does nothing when given false.
    Class<AudioPlay, engine::Behaviour>(reg, "Vorlin.Audio.AudioPlay")
        .Field<&AudioPlay::clip>()
        .Method<[](AudioPlay& p) { p.PlayOneShot(); }>("PlayOneShot")
        .Method<[](AudioPlay& p, bool v) { p.PlayOneShot(v); }>("PlayOneShot");
}

}  // namespace Vorlin::Audio
