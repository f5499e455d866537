/*
 * Tracks particles purely as a list of remaining lifetimes. Step ages and removes them, then adds
 * new ones while the system plays; Emit adds some directly. Play, Stop and Clear go through
 * ForEach to reach this system alone or those in its children.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"

namespace engine {

ParticleSystem::ParticleSystem() {
    if (AnimationSystem* sys = AnimationSystem::Get()) sys->Register(this);
}

template <class F>
void ParticleSystem::ForEach(bool withChildren, F&& f) {
    if (!withChildren || !gameObject()) {
        f(*this);
        return;
    }
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* ps : all)
        f(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) {
        // A system already playing keeps its time and its emission carry.
        if (ps.m_playing) return;
        ps.m_playing = true;
        ps.m_time = 0;
        ps.m_emitCarry = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    ForEach(withChildren, [behavior](ParticleSystem& ps) {
        ps.m_playing = false;
        ps.m_time = 0;
        ps.m_emitCarry = 0;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) ps.m_particles.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& ps) { ps.m_particles.clear(); });
}

// Needs neither playing nor emission; Step ages these particles even while the system is stopped.
void ParticleSystem::Emit(int count) {
    if (count > 0) Spawn(count);
}

void ParticleSystem::Spawn(int n) {
    const int room = m_maxParticles - particleCount();
    // Requests beyond the free room are dropped, not kept for later.
    n = std::min(n, room);
    if (n <= 0 || m_startLifetime <= 0) return;
    m_particles.insert(m_particles.end(), static_cast<size_t>(n), m_startLifetime);
}

bool ParticleSystem::isEmitting() const {
    return m_playing && m_emission && (m_looping || m_time < m_duration);
}

void ParticleSystem::OnEnable() {
    if (m_playOnAwake) {
        m_particles.clear();
        // Play ignores a system that is already playing, so the flag is cleared to force a
        // restart.
        m_playing = false;
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    m_playing = false;
    m_time = 0;
    m_emitCarry = 0;
    m_particles.clear();
}

void ParticleSystem::Step(float scaledDelta, float unscaledDelta) {
    if (!isActiveAndEnabled()) return;
    float dt = m_updateMode == AnimUpdateMode::Unscaled ? unscaledDelta : scaledDelta;
    if (!(dt > 0)) return;

    // Age first, so a particle lives exactly its lifetime.
    for (float& life : m_particles)
        life -= dt;
    // The tolerance keeps summed float steps from granting a particle one extra frame.
    m_particles.erase(
        std::remove_if(m_particles.begin(), m_particles.end(), [](float l) { return l <= 1e-5f; }),
        m_particles.end());
    // Stopped systems return only here, so particles left by Stop still age out.
    if (!m_playing) return;

    float emitTime = dt;
    // Only the part of the step inside the duration emits: at 0.95 of 1 s, a 0.1 s step emits for
    // 0.05 s. This must be read before m_time moves.
    if (!m_looping) emitTime = std::max(0.f, std::min(dt, m_duration - m_time));
    m_time += dt;
    if (m_looping && m_time >= m_duration) m_time = std::fmod(m_time, m_duration);
    if (m_emission && emitTime > 0) {
        // Fractions carry over: at rate 30 and steps of 0.05 s, the first step spawns 1 and keeps
        // 0.5, and the next spawns 2.
        m_emitCarry += m_rate * emitTime;
        // Never more than the cap in one step, however long the step.
        const float due = std::floor(m_emitCarry + 1e-4f);
        const float whole = std::min(due, float(m_maxParticles));
        // Subtracts due, not whole, so particles above the cap are forgotten instead of flooding
        // later steps.
        m_emitCarry = std::max(0.f, m_emitCarry - due);
        Spawn(static_cast<int>(whole));
    }
    if (!m_looping && m_time >= m_duration) {
        m_time = m_duration;
        // A system that does not loop stays playing until its last particle is gone.
        if (m_particles.empty()) m_playing = false;
    }
}

}  // namespace engine
