/*
 * Gives a pooled effect its lifetime on arrival, not at the request.
 */
#include "battle/weapons/TimedEffect.h"

#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "engine/core/GameObject.h"

namespace Battle {

void SpawnTimedEffect(const std::string& pool, engine::Vector3 at, float seconds) {
    EzPool::TrySpawn(
        pool, at, engine::Quaternion::identity(),
        [seconds](engine::GameObject* go) {
            if (!go) return;
            AutoDespawn* despawn = go->GetComponent<AutoDespawn>();
            if (!despawn) despawn = go->AddComponent<AutoDespawn>();
            // Written on every spawn, because a reused object may still hold the time of an
            // earlier effect.
            despawn->time = seconds;
        },
        false);
}

}  // namespace Battle
