// Script registration of the audio components.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace engine {

/// Declares AudioSource (clip, volume, loop, playOnAwake, isPlaying, time, Play, Stop, PlayOneShot) and
/// AudioListener (statics volume and pause). Needs the core and asset types (AudioClipInfo).
void RegisterAudioTypes(script::TypeRegistry& reg);

}  // namespace engine
