// Lets a pooled particle effect fade out before it goes back: emission stops, and the object returns `time`
// seconds later on the battle timer.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleSystem;
}

namespace Battle {

class Timer;
class TimerNode;

class ParticleDespawn : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.ParticleDespawn";

    /// Seconds of unscaled time, in whole ticks of the battle timer (at least one). Default 1.
    float time = 1;

    /// Stops emission and schedules the return. A return already scheduled is kept.
    void Despawn();
    /// A return is scheduled.
    bool IsPending() const { return m_node != nullptr; }

protected:
    /// An object that goes back early cancels its scheduled return (which would otherwise return the
    /// instance's next use) and emits again.
    void OnDisable() override;

private:
    void Fire();
    void RestoreEmission();

    engine::Ref<Timer> m_timer;
    std::shared_ptr<TimerNode> m_node;
    std::vector<engine::Ref<engine::ParticleSystem>> m_stopped;
};

}  // namespace Battle
