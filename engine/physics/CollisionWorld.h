// The 3D collision world: shapes with layers, queries and trigger pairs. Collision only, no dynamics.
// Bullet holds the shapes and answers the broad phase; game code sees only handles and hit records.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/LayerMask.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

/// A collider of a CollisionWorld: slot index plus a stamp bumped on reuse. Zero stamp is null; a handle
/// of a destroyed collider never names a later one.
struct ColliderHandle {
    uint32_t index = 0;
    uint32_t stamp = 0;

    constexpr bool IsNull() const { return stamp == 0; }
    constexpr bool operator==(const ColliderHandle&) const = default;
};

enum class ColliderShape : uint8_t { Box = 0, Sphere = 1, Capsule = 2 };

/// Whether a query reports trigger colliders. UseGlobal follows CollisionWorld::queriesHitTriggers.
enum class QueryTriggerInteraction : uint8_t { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// The shape of a collider in the local space of its object. Sizes are scaled by the object's scale.
struct ColliderDesc {
    ColliderShape shape = ColliderShape::Box;
    Vector3 center;         ///< offset from the object's origin, local units
    Vector3 size{1, 1, 1};  ///< box: full edge lengths
    float radius = 0.5f;    ///< sphere and capsule
    float height = 2.f;     ///< capsule: end to end, caps included (never below 2 × radius)
    int direction = 1;      ///< capsule axis: 0 x, 1 y, 2 z
    int layer = 0;          ///< 0..31
    bool isTrigger = false;
    bool enabled = true;  ///< disabled colliders answer no query and leave their trigger pairs
    uint64_t owner = 0;   ///< opaque id of whoever owns the collider (the component's packed handle)
};

/// Where the collider's object is: world position, rotation and lossy scale.
struct ColliderPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
};

/// One hit of a ray or a shape cast. A cast that starts inside a collider reports it at distance 0, with the
/// normal against the cast direction and the cast's start as point.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    ColliderHandle colliderHandle;
    uint64_t owner = 0;

    /// The collider component that was hit; null once it has been destroyed, and for colliders made
    /// directly in a world. Valid for the current call only.
    Collider* collider() const;
    Transform* transform() const;
    GameObject* gameObject() const;
};

/// Two colliders that began or stopped touching, at least one a trigger. `a` was created before `b`.
struct TriggerPair {
    ColliderHandle a, b;
    uint64_t ownerA = 0, ownerB = 0;
};

/// The size of the shared result buffers that weapons and projectiles fill (a query reports at most as
/// many results as its buffer holds; the nearest ones are kept).
inline constexpr int kMaxQueryResults = 200;

class CollisionWorld {
public:
    CollisionWorld();
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    /// Distance below which two shapes count as touching (overlaps and trigger pairs): 1e-4 world units.
    static constexpr float kTouchTolerance = 1e-4f;

    ColliderHandle Create(const ColliderDesc& desc, const ColliderPose& pose = {});
    /// Removes the collider; its trigger pairs end at the next Step. A null or stale handle does nothing.
    void Destroy(ColliderHandle h);
    bool IsValid(ColliderHandle h) const;
    /// The description in use, or null for a stale handle.
    const ColliderDesc* GetDesc(ColliderHandle h) const;
    /// Replaces shape, size, layer, trigger and enabled flags (the owner is kept).
    void SetDesc(ColliderHandle h, const ColliderDesc& desc);
    void SetEnabled(ColliderHandle h, bool enabled);
    void SetLayer(ColliderHandle h, int layer);
    void SetTrigger(ColliderHandle h, bool isTrigger);
    void SetPose(ColliderHandle h, const ColliderPose& pose);
    /// World axis-aligned bounds of the shape; empty bounds at the origin for a stale handle.
    Bounds GetBounds(ColliderHandle h) const;
    /// Creation order of the collider (ties in results are broken by it); 0 for a stale handle.
    uint64_t CreationOrder(ColliderHandle h) const;
    int ColliderCount() const;

    /// Whether queries report triggers when asked to use the global setting. Default true.
    bool queriesHitTriggers = true;

    /// Trigger pairs between the two layers are not tracked. Symmetric.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // Queries. Directions need not be unit length; a zero direction or a negative distance finds nothing.
    // Hits come sorted by distance, then by collider creation order. A ray that starts inside a collider
    // does not hit it.

    /// The nearest hit within maxDistance.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = Layers::kDefaultRaycastLayers,
                 QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;
    /// Every hit, nearest first, into `results`; answers how many were written (at most results.size()).
    int RaycastAll(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                   float maxDistance = std::numeric_limits<float>::infinity(),
                   int layerMask = Layers::kDefaultRaycastLayers,
                   QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;
    bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                    float maxDistance = std::numeric_limits<float>::infinity(),
                    int layerMask = Layers::kDefaultRaycastLayers,
                    QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;
    /// A sphere of `radius` swept from origin; colliders it overlaps at the start come first, at distance 0.
    int SphereCastAll(Vector3 origin, float radius, Vector3 direction, std::span<RaycastHit> results,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = Layers::kDefaultRaycastLayers,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;
    bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                 const Quaternion& orientation = Quaternion::identity(),
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = Layers::kDefaultRaycastLayers,
                 QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;
    /// An oriented box swept from center along direction.
    int BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction, std::span<RaycastHit> results,
                   const Quaternion& orientation = Quaternion::identity(),
                   float maxDistance = std::numeric_limits<float>::infinity(),
                   int layerMask = Layers::kDefaultRaycastLayers,
                   QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;
    /// Colliders touching the sphere (touching counts), in creation order.
    int OverlapSphere(Vector3 center, float radius, std::span<ColliderHandle> results,
                      int layerMask = LayerMask::kEverything,
                      QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;
    /// Colliders touching the oriented box, in creation order.
    int OverlapBox(Vector3 center, Vector3 halfExtents, std::span<ColliderHandle> results,
                   const Quaternion& orientation = Quaternion::identity(),
                   int layerMask = LayerMask::kEverything,
                   QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal) const;

    /// Recomputes which trigger pairs touch. After it, TriggerEnters and TriggerExits list the pairs that
    /// began and ended since the previous Step, sorted by the creation order of a, then b.
    void Step();
    const std::vector<TriggerPair>& TriggerEnters() const;
    const std::vector<TriggerPair>& TriggerExits() const;
    /// Trigger pairs touching as of the last Step.
    const std::vector<TriggerPair>& TriggerStays() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
