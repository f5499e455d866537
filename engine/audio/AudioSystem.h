// The player's mixer: steps the playing audio sources once per frame and feeds its output.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"

namespace engine {

class AudioListener;
class AudioOutput;
class AudioSource;
struct AudioVoice;

/// One per player, owned by it and made on first use. Mixes in the render point of the frame (after
/// LateUpdate) in unscaled time, so music goes on while the game's time scale is 0.
class AudioSystem final : public FrameSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    /// The current player's system, made on first use; null when no player exists.
    static AudioSystem* Get();

    /// Replaces the output (null puts back a NullAudioOutput).
    void SetOutput(std::unique_ptr<AudioOutput> output);
    /// A NullAudioOutput unless another was set.
    AudioOutput& output() { return *m_output; }

    float volume() const { return m_volume; }
    void SetVolume(float volume);
    bool paused() const { return m_paused; }
    void SetPaused(bool paused) { m_paused = paused; }
    /// True while an active and enabled listener exists.
    bool HasListener() const;

    int Order() const override { return 300; }
    void OnRender() override;

    // Called by the components.
    void Track(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    uint64_t NextSerial() { return ++m_serial; }

private:
    std::vector<Ref<AudioSource>> m_sources;  // in the order they first played
    std::vector<Ref<AudioListener>> m_listeners;
    std::vector<AudioVoice> m_voices;  // reused every frame
    std::unique_ptr<AudioOutput> m_output;
    float m_volume = 1;
    bool m_paused = false;
    uint64_t m_serial = 0;
};

}  // namespace engine
