// Particle emitters, modelled by their timing: how many particles live, whether the emitter emits and
// when it stops. Nothing is drawn; the renderer component beside it (ParticleSystemRenderer) holds the
// look.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/ClipPlayerBase.h"
#include "engine/core/Behaviour.h"

namespace engine {

enum class ParticleStopBehavior : int32_t {
    StopEmittingAndClear = 0,  ///< emission ends and the live particles vanish
    StopEmitting = 1,          ///< emission ends; live particles fade out over their lifetime
};

/// An emitter. While playing it emits `rateOverTime` particles per second (when its emission switch is on)
/// for `duration` seconds, again and again when `looping`; each lives `startLifetime` seconds. A system
/// that is done emitting and has no particles left stops by itself. Stepped in the animation step.
class ParticleSystem : public Behaviour {
public:
    ParticleSystem();

    /// Starts (or restarts after a stop) from time 0; a playing system goes on. withChildren plays the
    /// systems below too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes the live particles.
    void Clear(bool withChildren = true);
    /// Emits `count` particles at once (playing or not), up to maxParticles.
    void Emit(int count);

    bool isPlaying() const { return m_playing; }
    /// Playing, emission switched on, and within its duration (or looping).
    bool isEmitting() const;
    bool isStopped() const { return !m_playing && m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    /// Seconds into the current emission cycle.
    float time() const { return m_time; }

    /// The emission switch of this system only (children have their own). Default on.
    bool emissionEnabled() const { return m_emission; }
    void SetEmissionEnabled(bool on) { m_emission = on; }
    /// Particles per second; default 10, negatives read as 0.
    float rateOverTime() const { return m_rate; }
    void SetRateOverTime(float r) { m_rate = r > 0 ? r : 0.f; }
    /// Seconds each new particle lives (a constant); default 5, at least 0.
    float startLifetime() const { return m_startLifetime; }
    void SetStartLifetime(float s) { m_startLifetime = s > 0 ? s : 0.f; }
    /// Seconds of one emission cycle; default 5, at least 0.05.
    float duration() const { return m_duration; }
    void SetDuration(float s) { m_duration = s >= 0.05f ? s : 0.05f; }
    bool looping() const { return m_looping; }
    void SetLooping(bool on) { m_looping = on; }
    /// Starts playing whenever the object is enabled (pooled effects replay at each spawn). Default on.
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }
    /// Cap of live particles; default 1000.
    int maxParticles() const { return m_maxParticles; }
    void SetMaxParticles(int n) { m_maxParticles = n > 0 ? n : 0; }
    AnimUpdateMode updateMode() const { return m_updateMode; }
    void SetUpdateMode(AnimUpdateMode m) { m_updateMode = m; }

    /// One update; the animation system calls it.
    void Step(float scaledDelta, float unscaledDelta);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    template <class F>
    void ForEach(bool withChildren, F&& f);
    void Spawn(int n);

    std::vector<float> m_particles;  // remaining lifetime of each live particle, seconds
    float m_time = 0;
    float m_emitCarry = 0;
    float m_rate = 10;
    float m_startLifetime = 5;
    float m_duration = 5;
    int m_maxParticles = 1000;
    AnimUpdateMode m_updateMode = AnimUpdateMode::Scaled;
    bool m_playing = false;
    bool m_emission = true;
    bool m_looping = true;
    bool m_playOnAwake = true;
};

}  // namespace engine
