// Base of the 2D colliders. A collider joins the Rigidbody2D on its object or a parent; without one it is
// static and follows its object's transform. Sizes scale with the object (x and y).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

class Physics2DSystem;
class Rigidbody2D;

/// Surface of a collider. Contacts mix friction as the geometric mean and take the larger bounciness.
struct PhysicsMaterial2D {
    float friction = 0.4f;
    float bounciness = 0;
};

class Collider2D : public Behaviour {
public:
    ~Collider2D() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool value);
    /// In the object's local units.
    Vector2 offset() const { return m_offset; }
    void SetOffset(Vector2 o);
    PhysicsMaterial2D sharedMaterial() const { return m_material; }
    void SetSharedMaterial(PhysicsMaterial2D m);
    float density() const { return m_density; }
    void SetDensity(float d);
    /// The body this collider belongs to, or null when it is static.
    Rigidbody2D* attachedRigidbody() const;

    Collider2DHandle handle() const { return m_handle; }
    static Collider2D* FromOwner(uint64_t owner);

protected:
    Collider2D() = default;
    /// The shape in the object's frame, before scale; offset, material and flags are filled by the base.
    virtual void FillShape(ColliderDesc2D& desc) const = 0;
    void ShapeChanged();

    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemoved() override;

private:
    friend class Physics2DSystem;
    friend class Rigidbody2D;
    ColliderDesc2D Describe() const;
    /// Makes the world collider again on the right body (a body added or removed, a shape changed).
    void Rebuild();
    void Release();
    /// Before a step: static colliders follow their transform; layers follow the object.
    void PushPose();

    Physics2DSystem* m_system = nullptr;
    Collider2DHandle m_handle;
    Body2DHandle m_ownBody;  // the static body of a collider without a Rigidbody2D
    Ref<Rigidbody2D> m_rigidbody;
    bool m_isTrigger = false;
    Vector2 m_offset;
    PhysicsMaterial2D m_material;
    float m_density = 1;
    int m_syncedLayer = -1;
    Vector3 m_syncedPosition;
    float m_syncedAngle = 0;
    Vector3 m_syncedScale{1, 1, 1};
};

}  // namespace engine
