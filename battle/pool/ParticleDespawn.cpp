/*
 * Delays an effect's return to the pool so its live particles can fade. Despawn switches off the
 * running emitters, remembers them and books a timer node, which doubles as the pending flag.
 * Fire, or OnDisable when the object goes early, drops the node and switches those emitters back
 * on for the next use.
 */
#include "battle/pool/ParticleDespawn.h"

#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/timer/Timer.h"
#include "battle/units/BattleLog.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"

namespace Battle {

void ParticleDespawn::Despawn() {
    if (m_node) return;
    std::vector<engine::ParticleSystem*> systems;
    gameObject()->GetComponentsInChildren<engine::ParticleSystem>(systems, false);
    m_stopped.clear();
    for (engine::ParticleSystem* ps : systems) {
        if (!ps->emissionEnabled()) continue;  // switched off by someone else: theirs to switch on
        ps->SetEmissionEnabled(false);
        m_stopped.emplace_back(ps);
    }
    Timer* timer = Timer::Instance();
    if (!timer) {
        // Without the battle's wheel there is nothing to wait on: the effect goes back at once.
        BattleLog::Warn("ParticleDespawn: no battle timer; " + GetName() + " returns at once");
        RestoreEmission();
        EzPool::Despawn(gameObject(), nullptr);
        return;
    }
    engine::Ref<ParticleDespawn> self(this);
    m_timer = timer;
    m_node = timer->TimeOut(time, [self] {
        if (ParticleDespawn* pd = self.Get()) pd->Fire();
    });
}

void ParticleDespawn::Fire() {
    // Cleared before the return: deactivating the object runs OnDisable, which must find nothing
    // left to cancel.
    m_node.reset();
    RestoreEmission();
    PoolObject* po = GetComponent<PoolObject>();
    // The instance may already be home, and a second return would be logged as an error.
    if (po && !po->isPooled) EzPool::Despawn(gameObject(), nullptr);
}

void ParticleDespawn::OnDisable() {
    if (!m_node) return;
    if (Timer* timer = m_timer.Get()) timer->RemoveTimer(m_node);
    m_node.reset();
    RestoreEmission();
}

void ParticleDespawn::RestoreEmission() {
    for (const auto& ref : m_stopped)
        if (engine::ParticleSystem* ps = ref.Get()) ps->SetEmissionEnabled(true);
    m_stopped.clear();
}

}  // namespace Battle
