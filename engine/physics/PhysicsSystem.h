// The player's 3D collision service: owns the collision world, keeps the colliders in step with their
// transforms and delivers trigger callbacks after each fixed step.
#pragma once

#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/physics/CollisionWorld.h"

namespace engine {

class Collider;

class PhysicsSystem final : public FrameSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    /// The current player's system, made on first use; null when no player exists.
    static PhysicsSystem* Get();

    int Order() const override { return 0; }
    void OnFrameBegin() override;
    void OnFixedStep(float fixedDeltaTime) override;
    void OnAfterFixedStep() override;

    CollisionWorld& world() { return m_world; }
    /// Brings every collider to its transform and layer now (done at the frame's start and before each
    /// fixed step; call it after moving objects when a query in the same frame must see them).
    void SyncTransforms();
    /// When set, every query through the Physics facade syncs first. Default false.
    bool autoSyncTransforms = false;

private:
    friend class Collider;
    void Register(Collider* c);
    void Unregister(Collider* c);
    void Deliver(uint64_t self, uint64_t other, bool enter);

    CollisionWorld m_world;
    std::vector<Collider*> m_colliders;
    std::vector<TriggerPair> m_enters, m_exits;
    bool m_stepped = false;
};

}  // namespace engine
