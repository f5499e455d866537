// Returns its pooled object `time` seconds of game time after each spawn.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Battle {

class PoolObject;

class AutoDespawn : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.AutoDespawn";

    /// Seconds of game time. Default 2.
    float time = 2;
    /// The object's PoolObject, looked up on first use.
    engine::Ref<PoolObject> poolObject;
    /// Seconds elapsed since the spawn.
    float timeTemp = 0;
    /// The clock is running.
    bool begin = false;

    /// Returns the object now (through its ParticleDespawn when it has one); an error line when the object is
    /// not pooled, nothing when it is idle already.
    void DespawnSelf();

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace Battle
