// A 2D body on a game object: it moves the object in the x-y plane (and about z) after each fixed step,
// and carries the 2D colliders on its object and below it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace engine {

class Physics2DSystem;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Behaviour {
public:
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return RigidbodyType2D(int(m_desc.type)); }
    void SetBodyType(RigidbodyType2D t);
    bool isKinematic() const { return bodyType() == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool k) { SetBodyType(k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }
    /// Units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    /// Degrees per second.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Default 1.
    float gravityScale() const { return m_desc.gravityScale; }
    void SetGravityScale(float s);
    /// Default 1; the shapes' sizes do not change it.
    float mass() const { return m_desc.mass; }
    void SetMass(float m);
    float drag() const { return m_desc.linearDamping; }
    void SetDrag(float d);
    float angularDrag() const { return m_desc.angularDamping; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return m_desc.fixedRotation; }
    void SetFreezeRotation(bool f);
    /// Continuous keeps fast bodies from passing through other moving bodies (bullet mode).
    CollisionDetectionMode2D collisionDetectionMode() const {
        return m_desc.bullet ? CollisionDetectionMode2D::Continuous : CollisionDetectionMode2D::Discrete;
    }
    void SetCollisionDetectionMode(CollisionDetectionMode2D m);
    /// The body's position and angle (degrees) in the world, as of the last step or move.
    Vector2 position() const;
    float rotation() const;
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    Body2DHandle handle() const { return m_handle; }

protected:
    void OnAttached() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRemoved() override;

private:
    friend class Physics2DSystem;
    void Release();
    /// Before a step: a transform moved by game code teleports the body.
    void PushPose();
    /// After a step: dynamic and kinematic bodies move their object.
    void PullPose();

    Physics2DSystem* m_system = nullptr;
    Body2DHandle m_handle;
    BodyDesc2D m_desc;
    Vector3 m_writtenPosition;
    float m_writtenAngle = 0;
};

}  // namespace engine
