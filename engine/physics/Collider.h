// Base of the 3D colliders on game objects. A collider follows its object's transform and layer; it takes
// part in queries and trigger pairs while it is enabled and its object active.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/CollisionWorld.h"

namespace engine {

class PhysicsSystem;

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool value);
    /// World axis-aligned bounds as the object stands now; empty at the object's position while the
    /// collider is disabled.
    Bounds bounds() const;
    /// The collider's handle in the physics world (null before it is attached).
    ColliderHandle handle() const { return m_handle; }
    /// The collider component behind a world handle, or null.
    static Collider* FromOwner(uint64_t owner);

protected:
    Collider() = default;
    /// The shape in the object's local space; layer, trigger and enabled flags are filled by the base.
    virtual void FillShape(ColliderDesc& desc) const = 0;
    /// Pushes a changed shape to the world.
    void ShapeChanged();

    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemoved() override;

private:
    friend class PhysicsSystem;
    ColliderDesc Describe() const;
    /// Pose and layer from the object, when they changed since the last sync.
    void Sync();
    void Release();

    PhysicsSystem* m_system = nullptr;
    ColliderHandle m_handle;
    bool m_isTrigger = false;
    int m_syncedLayer = -1;
    ColliderPose m_syncedPose;
};

}  // namespace engine
