// The 2D physics world: rigid bodies with circle, box and edge colliders, materials, triggers and layers,
// ray casts, and contacts collected during the step and read after it. Box2D does the work behind handles.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

/// A body or collider of a PhysicsWorld2D: slot index plus a stamp bumped on reuse; zero stamp is null.
struct Body2DHandle {
    uint32_t index = 0;
    uint32_t stamp = 0;
    constexpr bool IsNull() const { return stamp == 0; }
    constexpr bool operator==(const Body2DHandle&) const = default;
};
struct Collider2DHandle {
    uint32_t index = 0;
    uint32_t stamp = 0;
    constexpr bool IsNull() const { return stamp == 0; }
    constexpr bool operator==(const Collider2DHandle&) const = default;
};

/// Dynamic bodies move under forces and contacts; kinematic ones by their velocity only; static ones never.
enum class BodyType2D : uint8_t { Dynamic = 0, Kinematic = 1, Static = 2 };

struct BodyDesc2D {
    BodyType2D type = BodyType2D::Dynamic;
    Vector2 position;
    float angle = 0;            ///< degrees, counter-clockwise
    Vector2 velocity;           ///< units per second
    float angularVelocity = 0;  ///< degrees per second
    float gravityScale = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float mass = 1;  ///< dynamic bodies; 0 or less takes the mass from the colliders' densities
    bool fixedRotation = false;
    bool bullet = false;  ///< continuous collision against other moving bodies too (fast balls)
    bool enabled = true;
    uint64_t owner = 0;  ///< opaque id of whoever owns the body
};

enum class ColliderShape2D : uint8_t { Circle = 0, Box = 1, Edge = 2 };

/// A collider in its body's frame.
struct ColliderDesc2D {
    ColliderShape2D shape = ColliderShape2D::Box;
    Vector2 offset;               ///< from the body's origin
    float radius = 0.5f;          ///< circle
    Vector2 size{1, 1};           ///< box: full size
    float angle = 0;              ///< box: degrees, in the body's frame
    std::vector<Vector2> points;  ///< edge: a polyline of at least two points, collides on both sides
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;  ///< restitution; contacts take the larger of the two
    bool isTrigger = false;
    int layer = 0;
    bool enabled = true;
    uint64_t owner = 0;  ///< opaque id of whoever owns the collider
};

enum class ContactKind2D : uint8_t {
    CollisionEnter = 0,
    CollisionExit = 1,
    TriggerEnter = 2,
    TriggerExit = 3
};

/// One contact that began or ended. `a` was created before `b`. Point and normal (from a toward b) are
/// set for collision enters only; relativeVelocity is b's velocity minus a's at the contact's start.
struct Contact2D {
    ContactKind2D kind = ContactKind2D::CollisionEnter;
    Collider2DHandle a, b;
    uint64_t ownerA = 0, ownerB = 0;
    Vector2 point;
    Vector2 normal;
    Vector2 relativeVelocity;
};

struct RaycastHit2D {
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    float fraction = 0;  ///< of the cast length, when the length was finite
    int layer = 0;
    Collider2DHandle colliderHandle;
    uint64_t owner = 0;

    /// True when something was hit.
    explicit operator bool() const { return !colliderHandle.IsNull(); }
    /// The collider component that was hit; null once destroyed or for colliders made directly in a world.
    /// Valid for the current call only.
    Collider2D* collider() const;
    Transform* transform() const;
    Rigidbody2D* rigidbody() const;
};

class PhysicsWorld2D {
public:
    PhysicsWorld2D();
    ~PhysicsWorld2D();
    PhysicsWorld2D(const PhysicsWorld2D&) = delete;
    PhysicsWorld2D& operator=(const PhysicsWorld2D&) = delete;

    /// Units per second squared; default (0, -9.81).
    void SetGravity(Vector2 g);
    Vector2 Gravity() const;

    Body2DHandle CreateBody(const BodyDesc2D& desc);
    /// Destroys the body and its colliders; contacts they had end (reported after the next step).
    void DestroyBody(Body2DHandle h);
    bool IsValid(Body2DHandle h) const;
    Vector2 GetPosition(Body2DHandle h) const;
    float GetAngle(Body2DHandle h) const;  ///< degrees
    /// Moves the body at once (no sweep). Wakes it.
    void SetTransform(Body2DHandle h, Vector2 position, float angleDegrees);
    Vector2 GetVelocity(Body2DHandle h) const;
    void SetVelocity(Body2DHandle h, Vector2 v);
    float GetAngularVelocity(Body2DHandle h) const;
    void SetAngularVelocity(Body2DHandle h, float degreesPerSecond);
    /// A force (units·mass/s²) for the next step, or with `impulse` a velocity change times mass at once.
    void AddForce(Body2DHandle h, Vector2 force, bool impulse = false);
    void SetBodyType(Body2DHandle h, BodyType2D type);
    void SetBullet(Body2DHandle h, bool bullet);
    void SetGravityScale(Body2DHandle h, float scale);
    void SetDamping(Body2DHandle h, float linear, float angular);
    void SetFixedRotation(Body2DHandle h, bool fixed);
    /// 0 or less takes the mass from the colliders' densities.
    void SetMass(Body2DHandle h, float mass);
    /// A disabled body and its colliders take no part in steps and queries.
    void SetBodyEnabled(Body2DHandle h, bool enabled);
    float GetMass(Body2DHandle h) const;

    /// A collider on a body; a null or stale body gives a null handle (logged).
    Collider2DHandle CreateCollider(Body2DHandle body, const ColliderDesc2D& desc);
    void DestroyCollider(Collider2DHandle h);
    bool IsValid(Collider2DHandle h) const;
    const ColliderDesc2D* GetDesc(Collider2DHandle h) const;
    Body2DHandle GetBody(Collider2DHandle h) const;
    /// Replaces shape, material, layer, trigger and enabled flags (the owner is kept). Changing the shape
    /// or disabling ends the collider's contacts.
    void SetDesc(Collider2DHandle h, const ColliderDesc2D& desc);
    void SetColliderEnabled(Collider2DHandle h, bool enabled);
    void SetLayer(Collider2DHandle h, int layer);
    void SetTrigger(Collider2DHandle h, bool isTrigger);
    void SetMaterial(Collider2DHandle h, float friction, float bounciness);

    /// Contacts between the two layers are not made. Symmetric.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    /// Whether ray casts report triggers. Default true.
    bool queriesHitTriggers = true;

    /// Advances the world by dt seconds. Contacts that began or ended in it (and those ended since the last
    /// step by destroying or disabling colliders) are then in Contacts(), in the order they happened.
    void Step(float dt, int velocityIterations = 8, int positionIterations = 3);
    const std::vector<Contact2D>& Contacts() const;
    /// True while Box2D runs the step; bodies and colliders cannot change then.
    bool IsLocked() const;

    /// Every collider the ray enters, nearest first (ties by creation order), into `results`; answers how
    /// many were written. Colliders containing the origin are not reported.
    int Raycast(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                float distance = std::numeric_limits<float>::infinity(),
                int layerMask = Layers::kDefaultRaycastLayers) const;

    int BodyCount() const;
    int ColliderCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
