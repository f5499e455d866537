// Script and template view of the audio components.
#include <memory>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

// Registers each type through one chain of calls. A getter paired with a setter gives a property
// that can be written; isPlaying and time have a getter alone and pass their own flags.
// PlayOneShot is given 1 as a default argument.
void RegisterAudioTypes(script::TypeRegistry& reg) {
    using namespace script;

    // Templates set the clip by key: {"type": "AudioSource", "clip": "Assets/Audio/bgm_main.wav"}.
    Class<AudioSource, Behaviour>(reg, "AudioSource")
        .Property<&AudioSource::clip, &AudioSource::SetClip>()
        .Property<&AudioSource::volume, &AudioSource::SetVolume>()
        .Property<&AudioSource::loop, &AudioSource::SetLoop>()
        .Property<&AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake>()
        .Property<&AudioSource::isPlaying>(kScript | kDebug)
        .Property<&AudioSource::time>(kScript | kDebug)
        .Method<&AudioSource::Play>()
        .Method<&AudioSource::Stop>()
        .Method<&AudioSource::PlayOneShot>(Defaults(1.f));

    // Volume and pause are static properties: they belong to the class, not to one listener.
    Class<AudioListener, Behaviour>(reg, "AudioListener")
        .StaticProperty<&AudioListener::volume, &AudioListener::SetVolume>()
        .StaticProperty<&AudioListener::pause, &AudioListener::SetPause>();
}

}  // namespace engine
