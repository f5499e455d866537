// Script registration of the audio services and components.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin::Audio {

/// Declares Vorlin.Audio.AudioManager, Vorlin.AudioManager, Vorlin.Audio.AudioFader and
/// Vorlin.Audio.AudioPlay. Needs the engine's core, asset and audio types.
void RegisterAudioTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin::Audio
