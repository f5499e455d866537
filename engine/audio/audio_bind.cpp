// Script and template view of the audio components.
#include <memory>
#include <optional>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/script/Bind.h"

namespace engine {

void RegisterAudioTypes(script::TypeRegistry& reg) {
    using namespace script;

    // Templates set the clip by key: {"type": "AudioSource", "clip": "Assets/Audio/bgm_main.wav"}.
    Class<AudioSource, Behaviour>(reg, "AudioSource")
        .Property<&AudioSource::clip, &AudioSource::SetClip>("clip")
        .Property<&AudioSource::volume, &AudioSource::SetVolume>("volume")
        .Property<&AudioSource::loop, &AudioSource::SetLoop>("loop")
        .Property<&AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake>("playOnAwake")
        .Property<&AudioSource::isPlaying>("isPlaying", kScript | kDebug)
        .Property<&AudioSource::time>("time", kScript | kDebug)
        .Method<&AudioSource::Play>("Play")
        .Method<&AudioSource::Stop>("Stop")
        .Method<[](AudioSource& s, std::shared_ptr<AudioClipInfo> clip, std::optional<float> scale) {
            s.PlayOneShot(std::move(clip), scale.value_or(1.f));
        }>("PlayOneShot");

    Class<AudioListener, Behaviour>(reg, "AudioListener")
        .StaticProperty<&AudioListener::volume, &AudioListener::SetVolume>("volume")
        .StaticProperty<&AudioListener::pause, &AudioListener::SetPause>("pause");
}

}  // namespace engine
