/*
 * Static front for the collision world owned by the current PhysicsSystem. A query first fetches
 * the world, which may sync transforms, then records its arguments if a log is set, and then
 * forwards to the world. With no system, queries find nothing and setters do nothing. Allocating
 * forms and overlaps pass through shared static buffers, so their contents last only until the
 * next query that uses them. A recorded PhysicsQuery can later be run again on a world given by
 * the caller.
 */
#include "engine/physics/Physics.h"

#include <array>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

// Borrowed from the caller of SetQueryLog; null means nothing is recorded. The vector must stay
// alive until another one or null is set.
std::vector<PhysicsQuery>* g_queryLog = nullptr;

// Stores the arguments as the caller passed them, before any result is known. The initializer is
// positional, so its order has to follow the fields of PhysicsQuery. Shape arguments a query lacks
// keep their defaults, and box queries put their center in origin.
void Log(PhysicsQuery::Kind kind, Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
         QueryTriggerInteraction qti, float radius = 0, Vector3 halfExtents = {},
         const Quaternion& orientation = Quaternion::identity()) {
    if (g_queryLog)
        g_queryLog->push_back(
            {kind, origin, direction, halfExtents, orientation, radius, maxDistance, layerMask, qti});
}

// Entry point of the queries. With autoSyncTransforms on, the sync runs before the world is handed
// out, so the query sees objects where they were moved to; with it off, moves show up only after
// some other sync. The pointer belongs to the system and is null when there is none.
CollisionWorld* World() {
    PhysicsSystem* s = PhysicsSystem::Get();
    if (!s) return nullptr;
    if (s->autoSyncTransforms) s->SyncTransforms();
    return &s->world();
}

// The allocating forms gather into this and copy out what was found.
std::array<RaycastHit, kMaxQueryResults * 5>& HitScratch() {
    static std::array<RaycastHit, kMaxQueryResults * 5> s;
    return s;
}
std::array<ColliderHandle, kMaxQueryResults * 5>& HandleScratch() {
    static std::array<ColliderHandle, kMaxQueryResults * 5> s;
    return s;
}

// Takes the first n hits of the scratch buffer. Callers pass the world query itself as the
// argument, so the buffer is filled before this body reads it. n must not exceed the buffer size.
std::vector<RaycastHit> Copy(int n) {
    return {HitScratch().begin(), HitScratch().begin() + n};
}

// Turns handles into components and packs them to the front of out, keeping their order. A stale
// handle, or one whose owner gives no Collider, is skipped: of three handles with the middle one
// skipped, two pointers are written and 2 is returned.
int ToColliders(std::span<const ColliderHandle> handles, const CollisionWorld& w, std::span<Collider*> out) {
    int n = 0;
    for (ColliderHandle h : handles) {
        const ColliderDesc* d = w.GetDesc(h);
        Collider* c = d ? Collider::FromOwner(d->owner) : nullptr;
        if (c && size_t(n) < out.size()) out[size_t(n++)] = c;
    }
    return n;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    // Logging comes before the null test, so a query made while no system exists is recorded too.
    Log(PhysicsQuery::Kind::Ray, origin, direction, maxDistance, layerMask, qti);
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, qti);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction qti) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, qti);
}
// Yes-or-no form: the nearest hit is computed as usual and then dropped.
bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction qti) {
    RaycastHit hit;
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, qti);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::RayAll, ray.origin, ray.direction, maxDistance, layerMask, qti);
    return w ? Copy(w->RaycastAll(ray.origin, ray.direction, HitScratch(), maxDistance, layerMask, qti))
             : std::vector<RaycastHit>{};
}
// Recorded as RayAll like the allocating form, because both make the same world query and differ
// only in where the hits go. The capacity of results is not part of the record.
int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, int layerMask,
                             QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::RayAll, ray.origin, ray.direction, maxDistance, layerMask, qti);
    return w ? w->RaycastAll(ray.origin, ray.direction, results, maxDistance, layerMask, qti) : 0;
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         int layerMask, QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::SphereCast, origin, direction, maxDistance, layerMask, qti, radius);
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, qti);
}
// Hits beyond the scratch capacity are left out; by the world's ordering the nearest are the ones
// kept.
std::vector<RaycastHit> Physics::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                               float maxDistance, int layerMask,
                                               QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::SphereCastAll, origin, direction, maxDistance, layerMask, qti, radius);
    return w ? Copy(w->SphereCastAll(origin, radius, direction, HitScratch(), maxDistance, layerMask, qti))
             : std::vector<RaycastHit>{};
}
int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction,
                                std::span<RaycastHit> results, float maxDistance, int layerMask,
                                QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::SphereCastAll, origin, direction, maxDistance, layerMask, qti, radius);
    return w ? w->SphereCastAll(origin, radius, direction, results, maxDistance, layerMask, qti) : 0;
}

bool Physics::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                      const Quaternion& orientation, float maxDistance, int layerMask,
                      QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::BoxCast, center, direction, maxDistance, layerMask, qti, 0, halfExtents,
        orientation);
    return w && w->BoxCast(center, halfExtents, direction, hit, orientation, maxDistance, layerMask, qti);
}
std::vector<RaycastHit> Physics::BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction,
                                            const Quaternion& orientation, float maxDistance, int layerMask,
                                            QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::BoxCastAll, center, direction, maxDistance, layerMask, qti, 0, halfExtents,
        orientation);
    return w ? Copy(w->BoxCastAll(center, halfExtents, direction, HitScratch(), orientation, maxDistance,
                                  layerMask, qti))
             : std::vector<RaycastHit>{};
}
// Writes straight into the caller's span and bypasses the scratch buffer, so the limit here is
// results.size() instead of 1000.
int Physics::BoxCastNonAlloc(Vector3 center, Vector3 halfExtents, Vector3 direction,
                             std::span<RaycastHit> results, const Quaternion& orientation, float maxDistance,
                             int layerMask, QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::BoxCastAll, center, direction, maxDistance, layerMask, qti, 0, halfExtents,
        orientation);
    return w ? w->BoxCastAll(center, halfExtents, direction, results, orientation, maxDistance, layerMask,
                             qti)
             : 0;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask,
                                              QueryTriggerInteraction qti) {
    // Starts at full scratch size so the span has room to write into. The query runs while the
    // argument of resize is evaluated, and resize then cuts the vector to the count found.
    std::vector<Collider*> out(HandleScratch().size());
    out.resize(size_t(OverlapSphereNonAlloc(center, radius, out, layerMask, qti)));
    return out;
}
int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, std::span<Collider*> results, int layerMask,
                                   QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    // An overlap has no sweep, so direction and distance are recorded as zero, and Run does not
    // read them for this kind.
    Log(PhysicsQuery::Kind::OverlapSphere, center, {}, 0, layerMask, qti, radius);
    if (!w || results.empty()) return 0;
    // The world may write no more handles than both buffers can take: 10 results give 10 handles,
    // 5000 results give 1000. The returned count can be lower still, since ToColliders skips
    // handles without a component.
    auto handles = std::span(HandleScratch()).first(std::min(results.size(), HandleScratch().size()));
    int n = w->OverlapSphere(center, radius, handles, layerMask, qti);
    return ToColliders(handles.first(size_t(n)), *w, results);
}
std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, const Quaternion& orientation,
                                           int layerMask, QueryTriggerInteraction qti) {
    std::vector<Collider*> out(HandleScratch().size());
    out.resize(size_t(OverlapBoxNonAlloc(center, halfExtents, out, orientation, layerMask, qti)));
    return out;
}
int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::span<Collider*> results,
                                const Quaternion& orientation, int layerMask, QueryTriggerInteraction qti) {
    CollisionWorld* w = World();
    Log(PhysicsQuery::Kind::OverlapBox, center, {}, 0, layerMask, qti, 0, halfExtents, orientation);
    if (!w || results.empty()) return 0;
    // Same cap as in the sphere overlap. It also keeps n within handles, which the first(n) below
    // requires.
    auto handles = std::span(HandleScratch()).first(std::min(results.size(), HandleScratch().size()));
    int n = w->OverlapBox(center, halfExtents, handles, orientation, layerMask, qti);
    return ToColliders(handles.first(size_t(n)), *w, results);
}

// Settings reach the system directly instead of through World(), so they trigger no transform sync
// and leave no log entry.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->world().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s && s->world().GetIgnoreLayerCollision(layer1, layer2);
}
bool Physics::queriesHitTriggers() {
    PhysicsSystem* s = PhysicsSystem::Get();
    // Without a system the answer is true, matching the default of a new CollisionWorld.
    return !s || s->world().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool value) {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->world().queriesHitTriggers = value;
}
void Physics::SyncTransforms() {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->SyncTransforms();
}
bool Physics::autoSyncTransforms() {
    PhysicsSystem* s = PhysicsSystem::Get();
    return s && s->autoSyncTransforms;
}
void Physics::SetAutoSyncTransforms(bool value) {
    if (PhysicsSystem* s = PhysicsSystem::Get()) s->autoSyncTransforms = value;
}
// Replaces the target without clearing it, so new queries are appended after whatever the vector
// already holds.
void Physics::SetQueryLog(std::vector<PhysicsQuery>* log) {
    g_queryLog = log;
}

// Repeats the recorded query on w directly, with no sync and no new log entry, so a log can be
// replayed while it is still set. UseGlobal follows the queriesHitTriggers of w at that moment.
// Casts fill hits and overlaps fill handles; the other span stays untouched.
int PhysicsQuery::Run(const CollisionWorld& w, std::span<RaycastHit> hits,
                      std::span<ColliderHandle> handles) const {
    switch (kind) {
        case Kind::Ray:
            // Single-hit kinds write to hits[0], so an empty span has to return first. The bool
            // result becomes a count of 0 or 1.
            return hits.empty() ? 0 : w.Raycast(origin, direction, hits[0], maxDistance, layerMask, qti);
        case Kind::RayAll:
            return w.RaycastAll(origin, direction, hits, maxDistance, layerMask, qti);
        case Kind::SphereCast:
            return hits.empty()
                       ? 0
                       : w.SphereCast(origin, radius, direction, hits[0], maxDistance, layerMask, qti);
        case Kind::SphereCastAll:
            return w.SphereCastAll(origin, radius, direction, hits, maxDistance, layerMask, qti);
        case Kind::BoxCast:
            return hits.empty() ? 0
                                : w.BoxCast(origin, halfExtents, direction, hits[0], orientation, maxDistance,
                                            layerMask, qti);
        case Kind::BoxCastAll:
            return w.BoxCastAll(origin, halfExtents, direction, hits, orientation, maxDistance, layerMask,
                                qti);
        // Returns raw handles, including those of colliders without a component, so the count can
        // be higher than the original call reported.
        case Kind::OverlapSphere:
            return w.OverlapSphere(origin, radius, handles, layerMask, qti);
        case Kind::OverlapBox:
            return w.OverlapBox(origin, halfExtents, handles, orientation, layerMask, qti);
    }
    // Reached only when kind holds a value outside the cases above.
    return 0;
}

}  // namespace engine
