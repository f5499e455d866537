// The static face of 3D collision for game code: masked ray and shape casts and overlaps against the
// current player's colliders, with hits that name the collider component. Results come nearest first,
// ties in collider creation order; the NonAlloc forms fill the caller's buffer and answer how many.
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/physics/CollisionWorld.h"

namespace engine {

class Collider;

/// One query as game code asked it: what a frame's collision work was, for tools that replay it against the
/// world alone (the benchmarks).
struct PhysicsQuery {
    enum class Kind : uint8_t {
        Ray,
        RayAll,
        SphereCast,
        SphereCastAll,
        BoxCast,
        BoxCastAll,
        OverlapSphere,
        OverlapBox
    };
    Kind kind = Kind::Ray;
    Vector3 origin;  // the centre of a box or sphere
    Vector3 direction;
    Vector3 halfExtents;
    Quaternion orientation = Quaternion::identity();
    float radius = 0;
    float maxDistance = 0;
    int layerMask = 0;
    QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal;
    /// Asks it again of `world`, into `hits` or `handles`; answers what the query answered (hit or count).
    int Run(const CollisionWorld& world, std::span<RaycastHit> hits, std::span<ColliderHandle> handles) const;
};

class Physics {
public:
    static constexpr int IgnoreRaycastLayer = 1 << Layers::kIgnoreRaycast;
    static constexpr int DefaultRaycastLayers = Layers::kDefaultRaycastLayers;
    static constexpr int AllLayers = LayerMask::kEverything;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    /// Whether anything is hit, without the record.
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance = kInfinity,
                               int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> SphereCastAll(
        Vector3 origin, float radius, Vector3 direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                  std::span<RaycastHit> results, float maxDistance = kInfinity,
                                  int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

    static bool BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                        const Quaternion& orientation = Quaternion::identity(), float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> BoxCastAll(
        Vector3 center, Vector3 halfExtents, Vector3 direction,
        const Quaternion& orientation = Quaternion::identity(), float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                               std::span<RaycastHit> results,
                               const Quaternion& orientation = Quaternion::identity(),
                               float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                               QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

    /// Colliders touching the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results,
                                     int layerMask = AllLayers,
                                     QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapBox(
        Vector3 center, Vector3 halfExtents, const Quaternion& orientation = Quaternion::identity(),
        int layerMask = AllLayers, QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                  const Quaternion& orientation = Quaternion::identity(),
                                  int layerMask = AllLayers,
                                  QueryTriggerInteraction qti = QueryTriggerInteraction::UseGlobal);

    /// Trigger pairs between the two layers are not tracked.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    /// Whether queries report triggers when asked to use the global setting. Default true.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    static void SyncTransforms();
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool value);
    /// While set, every query is also appended to `log` (null stops it).
    static void SetQueryLog(std::vector<PhysicsQuery>* log);
};

}  // namespace engine
