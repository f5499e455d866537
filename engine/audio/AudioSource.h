// A sound emitter on a game object: one main voice (clip, volume, loop) and overlapping one-shot voices.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class AudioClipInfo;
struct AudioVoice;

/// Plays through the player's AudioSystem, which advances every voice once per frame in real (unscaled)
/// time after LateUpdate and hands the mix to its output. Only a source that is active and enabled plays:
/// Play and PlayOneShot do nothing otherwise, and disabling or deactivating a source stops every voice.
class AudioSource : public Behaviour {
public:
    /// Most one-shot voices a source keeps; a further one-shot drops the oldest.
    static constexpr int kMaxOneShotVoices = 32;

    const std::shared_ptr<AudioClipInfo>& clip() const { return m_clip; }
    /// A different clip (or none) stops the main voice; setting the same clip changes nothing.
    void SetClip(std::shared_ptr<AudioClipInfo> clip);

    /// In [0, 1]; other values are clamped and NaN reads as 0. Default 1.
    float volume() const { return m_volume; }
    void SetVolume(float volume);
    /// The main voice starts over at its end. Default off.
    bool loop() const { return m_loop; }
    void SetLoop(bool loop) { m_loop = loop; }
    /// Plays the clip whenever the source becomes active and enabled (music objects start by being
    /// enabled). Default on.
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }

    /// True while the main voice or any one-shot voice plays.
    bool isPlaying() const { return m_playing || !m_oneShots.empty(); }
    /// Seconds into the main voice's clip; 0 when it is not playing.
    float time() const { return m_playing ? float(m_time) : 0.f; }
    /// One-shot voices playing now.
    int oneShotCount() const { return int(m_oneShots.size()); }

    /// Starts the clip from its beginning (again, when it plays already). Nothing without a clip.
    void Play();
    /// Stops the main voice and every one-shot voice.
    void Stop();
    /// Plays `clip` once over whatever plays, at volume x volumeScale, leaving `clip()` alone. Nothing for
    /// a null clip.
    void PlayOneShot(std::shared_ptr<AudioClipInfo> clip, float volumeScale = 1.f);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    /// The mixer's step: appends this frame's voices (gain times `listenerGain`), then advances them by
    /// `deltaSeconds`, ending those that reach the end of a clip. A clip of unknown length (0 s) plays until
    /// it is stopped. Returns whether anything still plays.
    bool Advance(float deltaSeconds, float listenerGain, std::vector<AudioVoice>& out);

    struct OneShot {
        std::shared_ptr<AudioClipInfo> clip;
        float scale = 1;
        double time = 0;
        uint64_t serial = 0;
    };
    bool CanPlay() const;
    void Track();

    std::shared_ptr<AudioClipInfo> m_clip;
    float m_volume = 1;
    bool m_loop = false;
    bool m_playOnAwake = true;
    bool m_playing = false;
    bool m_tracked = false;  // listed by the audio system until nothing plays
    double m_time = 0;
    uint64_t m_serial = 0;
    std::vector<OneShot> m_oneShots;
};

}  // namespace engine
