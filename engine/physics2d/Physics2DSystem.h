// The player's 2D physics service: owns the 2D world, moves bodies and their objects around each fixed
// step and delivers the step's contacts afterwards.
#pragma once

#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

class Collider2D;
class Rigidbody2D;

class Physics2DSystem final : public FrameSystem {
public:
    Physics2DSystem();
    ~Physics2DSystem() override;

    /// The current player's system, made on first use; null when no player exists.
    static Physics2DSystem* Get();

    int Order() const override { return 10; }
    void OnFixedStep(float fixedDeltaTime) override;
    void OnAfterFixedStep() override;

    PhysicsWorld2D& world() { return m_world; }

private:
    friend class Collider2D;
    friend class Rigidbody2D;
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    void Register(Rigidbody2D* b);
    void Unregister(Rigidbody2D* b);
    /// A body appeared or went away: colliders at or below `root` choose their body again.
    void RebuildBelow(const GameObject* root);
    void Deliver(const Contact2D& c, bool sideA);

    PhysicsWorld2D m_world;
    std::vector<Collider2D*> m_colliders;
    std::vector<Rigidbody2D*> m_bodies;
    std::vector<Contact2D> m_contacts;
    bool m_stepped = false;
};

}  // namespace engine
