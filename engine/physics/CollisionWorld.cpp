/*
 * Answers ray, sphere, box and overlap queries over a set of colliders and tracks which trigger
 * pairs touch from step to step. Each collider is an Entry in a slot; Place turns its description
 * and pose into a world-space Geo and a Bullet shape. A query checks its arguments, gathers
 * candidates from Bullet's tree, filters them with Accepts, runs the exact test and sorts the
 * finds before filling the caller's buffer. Step gathers candidates around each active trigger and
 * compares the touching pairs with those of the step before. Queries and Step share scratch
 * buffers, whose contents last until the next gathering.
 */
#include "engine/physics/CollisionWorld.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/SlotTable.h"

// Bullet keeps the shapes, their bounds tree (ray and box traversal of the broad phase) and answers the
// narrow phase of box and capsule overlaps and of box sweeps. Rays, and sphere tests and sweeps against
// spheres and capsules, are solved in closed form here: Bullet's iterative ray casts miss grazing hits and
// are off by millimetres on curved shapes, which the battle's replays and the designers' tables notice.

namespace engine {
namespace {

constexpr float kBoxMargin = 0;      // Bullet rounds box corners by its margin: keep them sharp
constexpr float kMinExtent = 1e-4f;  // shapes never collapse to nothing
// Guards divisions: a ray component or squared length this small counts as zero, and the branch
// that would divide by it is skipped.
constexpr float kParallel = 1e-12f;
constexpr float kBroadphaseSlack = 1e-3f;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 Ev(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform BtTransform(Vector3 p, const Quaternion& q) {
    return btTransform(Bt(q), Bt(p));
}

float Comp(Vector3 v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
Vector3 Axis(int i) {
    return i == 0 ? Vector3{1, 0, 0} : (i == 1 ? Vector3{0, 1, 0} : Vector3{0, 0, 1});
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// One shape in world space.
struct Geo {
    // The shape decides which fields count: half for a box, radius for a sphere, and radius, a, b,
    // axis and halfSegment for a capsule. The rest keep their defaults, which lets SameDimensions
    // compare them all.
    ColliderShape shape = ColliderShape::Box;
    Vector3 center;
    Quaternion rotation;
    Vector3 half;      // box
    float radius = 0;  // sphere, capsule
    Vector3 a, b;      // capsule segment
    int axis = 1;      // capsule
    float halfSegment = 0;
};

float Finite(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}

// Bakes scale into the dimensions, so later code deals with position and rotation alone. Sizes use
// the absolute scale, while the centre offset uses the signed one, so a negative scale mirrors the
// offset without turning the shape inside out.
Geo MakeGeo(const ColliderDesc& desc, const ColliderPose& p) {
    ColliderDesc d = desc;  // bad content numbers make the smallest shape, never NaN bounds
    d.center = {Finite(d.center.x, 0), Finite(d.center.y, 0), Finite(d.center.z, 0)};
    d.size = {Finite(d.size.x, 0), Finite(d.size.y, 0), Finite(d.size.z, 0)};
    d.radius = Finite(d.radius, 0);
    d.height = Finite(d.height, 0);
    Geo g;
    g.shape = d.shape;
    Vector3 s = Abs(p.scale);
    // The distance tests and the inverse rotations below rely on a unit quaternion.
    g.rotation = p.rotation.Normalized();
    g.center = p.position + g.rotation * Vector3::Scale(d.center, p.scale);
    switch (d.shape) {
        case ColliderShape::Box: {
            // Size (2, 4, 2) under scale (1, -0.5, 3) gives half extents (1, 1, 3).
            Vector3 h = Abs(Vector3::Scale(d.size, s)) * 0.5f;
            g.half = {std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)};
            break;
        }
        case ColliderShape::Sphere:
            // A sphere can't become an ellipsoid, so the largest axis scale sets its radius.
            g.radius = std::max(std::fabs(d.radius) * std::max({s.x, s.y, s.z}), kMinExtent);
            break;
        case ColliderShape::Capsule: {
            int ax = std::clamp(d.direction, 0, 2);
            // The radius follows the larger of the two scales across the axis and the height
            // follows the scale along it. A y capsule of radius 0.5 and height 2 under scale (2,
            // 3, 1) gets radius 1 and halfSegment 3 - 1 = 2.
            float r = std::fabs(d.radius) * std::max(Comp(s, (ax + 1) % 3), Comp(s, (ax + 2) % 3));
            g.radius = std::max(r, kMinExtent);
            g.axis = ax;
            // Height includes the caps, so the radius comes off; when nothing is left the capsule
            // becomes a sphere with a equal to b.
            g.halfSegment = std::max(std::fabs(d.height) * Comp(s, ax) * 0.5f - g.radius, 0.f);
            Vector3 dir = g.rotation * Axis(ax);
            g.a = g.center - dir * g.halfSegment;
            g.b = g.center + dir * g.halfSegment;
            break;
        }
    }
    return g;
}

// Compares size and kind but not placement: a collider that only moved or turned can keep its
// Bullet shape.
bool SameDimensions(const Geo& x, const Geo& y) {
    return x.shape == y.shape && x.half == y.half && x.radius == y.radius && x.halfSegment == y.halfSegment &&
           x.axis == y.axis;
}

Bounds GeoBounds(const Geo& g) {
    Bounds b;
    switch (g.shape) {
        case ColliderShape::Box: {
            // Each rotated half axis adds its absolute reach along the world axes. A unit
            // half-extent cube turned 45 degrees about y reaches 0.707 + 0.707 = 1.414 on x and z,
            // and still 1 on y.
            Vector3 ex = Abs(g.rotation * Vector3{g.half.x, 0, 0}) +
                         Abs(g.rotation * Vector3{0, g.half.y, 0}) +
                         Abs(g.rotation * Vector3{0, 0, g.half.z});
            b.center = g.center;
            // Set directly, since the Bounds constructor would take a full size and halve it.
            b.extents = ex;
            break;
        }
        case ColliderShape::Sphere:
            b.center = g.center;
            b.extents = {g.radius, g.radius, g.radius};
            break;
        case ColliderShape::Capsule: {
            Vector3 r{g.radius, g.radius, g.radius};
            b.SetMinMax(Vector3::Min(g.a, g.b) - r, Vector3::Max(g.a, g.b) + r);
            break;
        }
    }
    return b;
}

std::unique_ptr<btConvexShape> MakeShape(const Geo& g) {
    switch (g.shape) {
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(Bt(g.half));
            box->setMargin(kBoxMargin);
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(g.radius);
        case ColliderShape::Capsule:
            // Bullet wants the distance between the cap centres, not the end-to-end height, hence
            // twice halfSegment.
            if (g.axis == 0) return std::make_unique<btCapsuleShapeX>(g.radius, 2 * g.halfSegment);
            if (g.axis == 2) return std::make_unique<btCapsuleShapeZ>(g.radius, 2 * g.halfSegment);
            return std::make_unique<btCapsuleShape>(g.radius, 2 * g.halfSegment);
    }
    return nullptr;
}

// A box placed in the world as a Bullet query object, for the box cast and the box overlap.
struct BoxQuery {
    Geo geo;
    std::unique_ptr<btConvexShape> shape;
    btCollisionObject object;

    BoxQuery(Vector3 center, Vector3 halfExtents, const Quaternion& orientation) {
        ColliderDesc d;
        d.size = Abs(halfExtents) * 2.f;
        // Going through MakeGeo gives the query box the same minimum size and normalised rotation
        // as a collider, so zero half extents still make a valid thin box.
        geo = MakeGeo(d, {center, orientation, {1, 1, 1}});
        shape = MakeShape(geo);
        // The object keeps a raw pointer to the shape, so both live in this struct and last
        // equally long.
        object.setCollisionShape(shape.get());
        object.setWorldTransform(BtTransform(geo.center, geo.rotation));
    }
};

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float l2 = Vector3::Dot(ab, ab);
    // A capsule without a straight part has a equal to b; returning a avoids dividing by zero.
    if (l2 <= 0) return a;
    // The clamp keeps the answer between the ends: for p (3, 1, 0) on the segment from the origin
    // to (2, 0, 0), 6 / 4 = 1.5 becomes 1 and the far end is returned.
    float t = std::clamp(Vector3::Dot(p - a, ab) / l2, 0.f, 1.f);
    return a + ab * t;
}

// Distance from a point to the shape's surface, 0 when the point is inside.
float PointDistance(Vector3 p, const Geo& g) {
    switch (g.shape) {
        case ColliderShape::Box: {
            // In the box's own frame the nearest point is a clamp per axis; rotation keeps
            // lengths, so the result holds in world space. With half extents of 1, local point (3,
            // 0.5, 0) clamps to (1, 0.5, 0), which is 2 away.
            Vector3 l = g.rotation.Inverse() * (p - g.center);
            Vector3 c{std::clamp(l.x, -g.half.x, g.half.x), std::clamp(l.y, -g.half.y, g.half.y),
                      std::clamp(l.z, -g.half.z, g.half.z)};
            return (l - c).Magnitude();
        }
        case ColliderShape::Sphere:
            return std::max((p - g.center).Magnitude() - g.radius, 0.f);
        case ColliderShape::Capsule:
            return std::max((p - ClosestOnSegment(p, g.a, g.b)).Magnitude() - g.radius, 0.f);
    }
    return 0;
}

// Ray against a sphere; the origin must be outside or on the surface. d is unit length.
bool RaySphere(Vector3 o, Vector3 d, Vector3 c, float r, float& t) {
    Vector3 m = o - c;
    float b = Vector3::Dot(m, d);
    float cc = Vector3::Dot(m, m) - r * r;
    // Outside the sphere and heading away from its centre: the line may cross the sphere, but only
    // behind the origin.
    if (cc > 0 && b > 0) return false;
    float disc = b * b - cc;
    if (disc < 0) return false;
    // Takes the nearer root. From 5 units in front of a unit sphere, b is -5, cc is 24 and disc is
    // 1, so t is 5 - 1 = 4. The floor at 0 absorbs rounding when the origin lies on the surface.
    t = std::max(-b - std::sqrt(disc), 0.f);
    return true;
}

// Ray against a capsule (segment a-b, radius r) from outside; the nearest entry point.
bool RayCapsule(Vector3 o, Vector3 d, Vector3 a, Vector3 b, float r, float& t) {
    // The surface is handled as a cylinder side plus a sphere at each end, and the smallest entry
    // distance wins. With no straight part, the sphere at a does all the work.
    bool hit = false;
    float best = std::numeric_limits<float>::infinity();
    Vector3 ab = b - a;
    float dd = Vector3::Dot(ab, ab);
    if (dd > kParallel) {
        Vector3 m = o - a;
        float md = Vector3::Dot(m, ab), nd = Vector3::Dot(d, ab);
        // Removing the part along the axis from both offset and direction leaves a circle test in
        // the plane across it, whose quadratic has the coefficients A, B and C.
        Vector3 mp = m - ab * (md / dd), dp = d - ab * (nd / dd);
        float A = Vector3::Dot(dp, dp), B = Vector3::Dot(mp, dp), C = Vector3::Dot(mp, mp) - r * r;
        // A ray along the axis has no sideways motion and can enter through the caps alone.
        if (A > kParallel) {
            float disc = B * B - A * C;
            if (disc >= 0) {
                float tc = (-B - std::sqrt(disc)) / A;
                // s places the hit along the segment; outside 0..1 it lies on the endless
                // cylinder, not the capsule, and is left to the caps. From (-3, 1, 0) along +x,
                // against a segment from the origin to (0, 2, 0) with radius 0.5, tc is 2.5 and s
                // is 0.5, so the side is hit.
                float s = (md + tc * nd) / dd;
                if (tc >= 0 && s >= 0 && s <= 1) {
                    best = tc;
                    hit = true;
                }
            }
        }
    }
    float ts;
    if (RaySphere(o, d, a, r, ts) && ts < best) best = ts, hit = true;
    if (dd > 0 && RaySphere(o, d, b, r, ts) && ts < best) best = ts, hit = true;
    if (hit) t = best;
    return hit;
}

// Ray from o along unit d against a shape inflated by `inflate` (0 for rays, the sphere radius for sphere
// casts against spheres and capsules). The origin inside the shape finds nothing.
bool RayGeo(Vector3 o, Vector3 d, const Geo& g, float inflate, float& t, Vector3& n) {
    switch (g.shape) {
        case ColliderShape::Box: {
            // Slab test in the box's frame: the ray is inside the box where its intervals on all
            // three axes overlap. The box branch doesn't use inflate, so sphere casts against
            // boxes go through Bullet's sweep instead.
            Quaternion inv = g.rotation.Inverse();
            Vector3 lo = inv * (o - g.center), ld = inv * d;
            float tmin = -std::numeric_limits<float>::infinity(),
                  tmax = std::numeric_limits<float>::infinity();
            int axis = -1;
            float sign = 0;
            for (int i = 0; i < 3; ++i) {
                float h = Comp(g.half, i), oi = Comp(lo, i), di = Comp(ld, i);
                // Parallel to this pair of faces: a start beyond them can't hit, and a start
                // between or on them leaves the decision to the other axes.
                if (std::fabs(di) < kParallel) {
                    if (std::fabs(oi) > h) return false;
                    continue;
                }
                // With half extent 1, a start at -3 moving +1 gives entry 2 and exit 4, and s
                // stays -1 for the face on the negative side. Moving the other way swaps the two
                // times and flips s.
                float t1 = (-h - oi) / di, t2 = (h - oi) / di, s = -1;
                if (t1 > t2) std::swap(t1, t2), s = 1;
                // The latest entry is where the ray really gets in, and its axis supplies the
                // normal. On an exact edge hit the lower axis wins, because a tie doesn't replace
                // it.
                if (t1 > tmin) tmin = t1, axis = i, sign = s;
                tmax = std::min(tmax, t2);
                if (tmin > tmax) return false;
            }
            // A negative entry means the origin is already inside, or the box lies behind it.
            if (axis < 0 || tmin < 0) return false;
            t = tmin;
            n = g.rotation * (Axis(axis) * sign);
            return true;
        }
        case ColliderShape::Sphere: {
            float r = g.radius + inflate;
            // Strictly less, so an origin exactly on the surface goes on to RaySphere and can hit
            // at distance 0.
            if ((o - g.center).SqrMagnitude() < r * r) return false;
            if (!RaySphere(o, d, g.center, r, t)) return false;
            n = (o + d * t - g.center).Normalized();
            return true;
        }
        case ColliderShape::Capsule: {
            float r = g.radius + inflate;
            if ((o - ClosestOnSegment(o, g.a, g.b)).SqrMagnitude() < r * r) return false;
            if (!RayCapsule(o, d, g.a, g.b, r, t)) return false;
            Vector3 p = o + d * t;
            // The normal points from the nearest point of the core segment to the hit, which is
            // right for both the side and the caps.
            n = (p - ClosestOnSegment(p, g.a, g.b)).Normalized();
            return true;
        }
    }
    return false;
}

struct DistanceCallback : btCollisionWorld::ContactResultCallback {
    // Stays infinite when Bullet reports no contact, so the caller's comparison with a tolerance
    // fails. Overlap gives negative distances.
    float best = std::numeric_limits<float>::infinity();
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        best = std::min(best, float(cp.getDistance()));
        return 0;
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    bool hit = false;
    float fraction = 1;
    btVector3 normal{0, 0, 0}, point{0, 0, 0};
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (!hit || r.m_hitFraction < fraction) {
            hit = true;
            fraction = r.m_hitFraction;
            // Bullet may hand the normal over in the struck object's own frame; then its basis
            // turns it to world space.
            normal = normalInWorldSpace
                         ? r.m_hitNormalLocal
                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            point = r.m_hitPointLocal;
        }
        return m_closestHitFraction;  // keep 1: every object is asked
    }
};

struct RayCandidates : btBroadphaseRayCallback {
    std::vector<int>& out;
    RayCandidates(std::vector<int>& o, const btVector3& from, const btVector3& to) : out(o) {
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // The tree traversal reads these fields rather than working them out, so they must be
            // filled first. A zero component gets a huge inverse instead of a division by zero.
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The direction is unit length, so this is the ray's length and the traversal stops there.
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // The user index is the slot number that Create stored; At turns it back into an Entry.
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        // Returning true keeps the traversal going, so nearer candidates found later are not lost.
        return true;
    }
};

struct AabbCandidates : btBroadphaseAabbCallback {
    std::vector<int>& out;
    explicit AabbCandidates(std::vector<int>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex());
        return true;
    }
};

bool PoseIsFinite(const ColliderPose& p) {
    auto f = [](float x) { return std::isfinite(x); };
    return f(p.position.x) && f(p.position.y) && f(p.position.z) && f(p.rotation.x) && f(p.rotation.y) &&
           f(p.rotation.z) && f(p.rotation.w) && f(p.scale.x) && f(p.scale.y) && f(p.scale.z);
}

struct Found {
    float distance;
    // Breaks ties by creation order, so equal distances come out in the same order on each run.
    uint64_t serial;
    RaycastHit hit;
};

}  // namespace

struct CollisionWorld::Impl {
    struct Entry {
        // While inWorld is true Bullet holds the address of this object, so the entry has to stay
        // where it is until it is removed.
        btCollisionObject object;
        std::unique_ptr<btConvexShape> shape;
        ColliderDesc desc;
        ColliderPose pose;
        Geo geo;
        // Given once by Create and not reused, unlike the slot index.
        uint64_t serial = 0;
        bool inWorld = false;
    };

    // Declared in order of dependence: each of these Bullet parts keeps pointers to earlier ones
    // and is destroyed before them.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btNullPairCache pairCache;  // trigger pairs are tracked here, not by the broad phase
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &config};

    SlotTable<Entry> slots;
    uint64_t nextSerial = 1;
    int count = 0;
    // One bit per other layer. Step reads it for trigger pairs; queries go by their own mask
    // instead.
    uint32_t ignore[LayerMask::kLayerCount] = {};

    // stays and staySerials run in parallel and hold the last step's pairs in serial order; the
    // remaining lists are rebuilt by Step and kept as members to reuse their memory.
    std::vector<TriggerPair> enters, exits, stays, next, sortedNext;
    std::vector<std::pair<uint64_t, uint64_t>> staySerials, nextSerials, sortedSerials;
    std::vector<size_t> order;

    mutable std::vector<int> candidates;
    mutable std::vector<Found> found;

    // With this on, adding or moving a collider makes Bullet do no overlapping-pair search of its
    // own.
    Impl() { broadphase.m_deferedcollide = true; }
    ~Impl() {
        // The slots are destroyed before the world, whose destructor would otherwise walk over
        // objects already gone.
        slots.ForEach([&](Entry& e) {
            if (e.inWorld) world.removeCollisionObject(&e.object);
        });
    }

    Entry* Get(ColliderHandle h) const { return slots.Get(h); }
    Entry* At(int index) const { return index >= 0 ? slots.At(size_t(index)) : nullptr; }
    // Reads the slot's present stamp, so the index must belong to a live entry.
    ColliderHandle HandleOf(int index) const { return {uint32_t(index), slots.Stamp(uint32_t(index))}; }

    // Brings geometry, Bullet shape, transform and tree box in line with desc and pose. Call it
    // after changing either one, or queries would keep using the old placement.
    void Place(Entry& e) {
        Geo g = MakeGeo(e.desc, e.pose);
        if (!e.shape || !SameDimensions(g, e.geo)) {
            auto shape = MakeShape(g);
            // The object is pointed at the new shape before the old one is freed by the move
            // below.
            e.object.setCollisionShape(shape.get());
            e.shape = std::move(shape);
        }
        e.geo = g;
        e.object.setWorldTransform(BtTransform(g.center, g.rotation));
        // Bullet doesn't refit the tree box by itself here; without this a moved collider would be
        // looked for at its old place.
        if (e.inWorld) world.updateSingleAabb(&e.object);
    }
    void SetInWorld(Entry& e, bool in) {
        // Bullet's add and remove are not repeatable, so a call that changes nothing must stop
        // here.
        if (in == e.inWorld) return;
        if (in)
            world.addCollisionObject(&e.object);
        else
            world.removeCollisionObject(&e.object);
        e.inWorld = in;
    }

    bool Accepts(const Entry& e, int mask, QueryTriggerInteraction qti, bool globalTriggers) const {
        // The layer is kept within 0..31, which makes the shift valid. Layer 3 passes a mask of 8,
        // as 8 >> 3 is 1.
        if (!e.inWorld || ((unsigned(mask) >> e.desc.layer) & 1u) == 0) return false;
        if (!e.desc.isTrigger) return true;
        return qti == QueryTriggerInteraction::Collide ||
               (qti == QueryTriggerInteraction::UseGlobal && globalTriggers);
    }

    // How far a ray may usefully go: past the far side of everything in the world.
    float ReachLimit(Vector3 origin, float maxDistance) const {
        btVector3 mn, mx;
        broadphase.getBroadphaseAabb(mn, mx);
        Vector3 c = Ev((mn + mx) * 0.5f), h = Ev((mx - mn) * 0.5f);
        // Distance to the world's centre plus its half diagonal, with 1 to spare. For a world from
        // -10 to 10 on each axis and an origin 50 from its centre this is 50 + 17.3 + 1 = 68.3, so
        // even an infinite maxDistance gives a finite end point.
        float reach = (origin - c).Magnitude() + h.Magnitude() + 1.f;
        return std::min(maxDistance, reach);
    }

    // Room for every collider of the world, so a query that meets more of them than any query before it
    // allocates nothing; it grows only as the world does (a level's load, a pool that grows).
    void MakeRoom() const {
        const size_t n = static_cast<size_t>(std::max(count, 0));
        if (candidates.capacity() < n) candidates.reserve(n + n / 2);
        if (found.capacity() < n) found.reserve(n + n / 2);
    }
    void RayCandidatesOf(Vector3 from, Vector3 to, Vector3 expand) const {
        // The tree's ray test is strict at box faces; a grazing ray must still reach the narrow phase.
        expand += Vector3{kBroadphaseSlack, kBroadphaseSlack, kBroadphaseSlack};
        MakeRoom();
        candidates.clear();
        RayCandidates cb(candidates, Bt(from), Bt(to));
        // Growing the tree's boxes by expand lets a thin ray stand for a moving sphere or box.
        const_cast<btDbvtBroadphase&>(broadphase).rayTest(Bt(from), Bt(to), cb, Bt(-expand), Bt(expand));
    }
    void AabbCandidatesOf(const Bounds& b) const {
        MakeRoom();
        candidates.clear();
        AabbCandidates cb(candidates);
        const_cast<btDbvtBroadphase&>(broadphase).aabbTest(Bt(b.min()), Bt(b.max()), cb);
    }

    // Smallest distance between the shape of `e` and a convex query object; Bullet's closest points.
    float ShapeDistance(btCollisionObject& query, Entry& e) const {
        DistanceCallback cb;
        const_cast<btCollisionWorld&>(world).contactPairTest(&query, &e.object, cb);
        return cb.best;
    }

    // The box (where BoxCastAll starts, or OverlapBox's) touches `e` within the tolerance.
    bool TouchesBox(BoxQuery& box, Entry& e) const {
        return e.geo.shape == ColliderShape::Sphere
                   ? PointDistance(e.geo.center, box.geo) <= e.geo.radius + kTouchTolerance
                   : ShapeDistance(box.object, e) <= kTouchTolerance;
    }

    bool Touching(Entry& x, Entry& y) const {
        // With a sphere on either side the test becomes a point distance. Radii 1 and 2 with
        // centres 3 apart give a distance of 1 to the second surface, which equals the first
        // radius, so they touch.
        if (x.geo.shape == ColliderShape::Sphere)
            return PointDistance(x.geo.center, y.geo) <= x.geo.radius + kTouchTolerance;
        if (y.geo.shape == ColliderShape::Sphere)
            return PointDistance(y.geo.center, x.geo) <= y.geo.radius + kTouchTolerance;
        return ShapeDistance(x.object, y) <= kTouchTolerance;
    }

    int Emit(std::span<RaycastHit> results) const {
        // Everything is sorted before the cut, so a short buffer receives the nearest hits. The
        // return value counts what was written, not what was found.
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
            return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
        });
        int n = int(std::min(found.size(), results.size()));
        for (int i = 0; i < n; ++i)
            results[i] = found[i].hit;
        return n;
    }
    void AddFound(int index, const Entry& e, Vector3 point, Vector3 normal, float distance) const {
        RaycastHit h;
        h.point = point;
        h.normal = normal;
        h.distance = distance;
        h.colliderHandle = HandleOf(index);
        h.owner = e.desc.owner;
        found.push_back({distance, e.serial, h});
    }
    int EmitHandles(std::span<ColliderHandle> results) const {
        // Overlaps carry no useful distance, so creation order decides which handles fit in a
        // short buffer.
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.serial < b.serial; });
        int n = int(std::min(found.size(), results.size()));
        for (int i = 0; i < n; ++i)
            results[i] = found[i].hit.colliderHandle;
        return n;
    }
};

CollisionWorld::CollisionWorld() : m_impl(std::make_unique<Impl>()) {}
CollisionWorld::~CollisionWorld() = default;

ColliderHandle CollisionWorld::Create(const ColliderDesc& desc, const ColliderPose& pose) {
    Impl& m = *m_impl;
    const uint32_t index = m.slots.Add();
    Impl::Entry& e = *m.slots.At(index);
    e.desc = desc;
    // Clamped here because Accepts and Step shift by the layer without checking it.
    e.desc.layer = std::clamp(desc.layer, 0, LayerMask::kLayerCount - 1);
    if (PoseIsFinite(pose))
        e.pose = pose;
    else
        Debug::LogError("CollisionWorld.Create: the pose is not finite; the collider starts at the origin");
    // Serials start at 1, which leaves 0 free as CreationOrder's answer for a dead handle.
    e.serial = m.nextSerial++;
    e.object.setUserIndex(int(index));
    // Place comes before SetInWorld, as Bullet needs the shape and transform to compute the box it
    // inserts.
    m.Place(e);
    m.SetInWorld(e, e.desc.enabled);
    ++m.count;
    return {index, m.slots.Stamp(index)};
}

void CollisionWorld::Destroy(ColliderHandle h) {
    Impl& m = *m_impl;
    Impl::Entry* e = m.Get(h);
    if (!e) return;
    // Taken out of Bullet before the slot is given up, so the tree holds no pointer to a removed
    // entry. Trigger pairs it was part of appear as exits in the next Step, which keeps its handle
    // and owner.
    m.SetInWorld(*e, false);
    m.slots.Remove(h.index);
    --m.count;
}

bool CollisionWorld::IsValid(ColliderHandle h) const {
    return m_impl->Get(h) != nullptr;
}

const ColliderDesc* CollisionWorld::GetDesc(ColliderHandle h) const {
    auto* e = m_impl->Get(h);
    return e ? &e->desc : nullptr;
}

void CollisionWorld::SetDesc(ColliderHandle h, const ColliderDesc& desc) {
    auto* e = m_impl->Get(h);
    if (!e) return;
    // The owner is fixed at creation; whatever the new description carries there is dropped.
    uint64_t owner = e->desc.owner;
    e->desc = desc;
    e->desc.owner = owner;
    e->desc.layer = std::clamp(desc.layer, 0, LayerMask::kLayerCount - 1);
    m_impl->Place(*e);
    m_impl->SetInWorld(*e, e->desc.enabled);
}

void CollisionWorld::SetEnabled(ColliderHandle h, bool enabled) {
    if (auto* e = m_impl->Get(h)) {
        e->desc.enabled = enabled;
        m_impl->SetInWorld(*e, enabled);
        if (enabled) m_impl->world.updateSingleAabb(&e->object);
    }
}

void CollisionWorld::SetLayer(ColliderHandle h, int layer) {
    if (layer < 0 || layer >= LayerMask::kLayerCount) {
        Debug::LogError("CollisionWorld.SetLayer: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    // Bullet never hears of layers: they are checked on the candidates, so neither the shape nor
    // the tree needs an update.
    if (auto* e = m_impl->Get(h)) e->desc.layer = layer;
}

void CollisionWorld::SetTrigger(ColliderHandle h, bool isTrigger) {
    if (auto* e = m_impl->Get(h)) e->desc.isTrigger = isTrigger;
}

void CollisionWorld::SetPose(ColliderHandle h, const ColliderPose& pose) {
    // Refused as a whole, because a NaN in the tree's boxes would spoil searches beyond this one
    // collider.
    if (!PoseIsFinite(pose)) {
        Debug::LogError("CollisionWorld.SetPose: the pose is not finite; the collider keeps its place");
        return;
    }
    if (auto* e = m_impl->Get(h)) {
        // Stored for disabled colliders too, so they come back in the right place.
        e->pose = pose;
        m_impl->Place(*e);
    }
}

Bounds CollisionWorld::GetBounds(ColliderHandle h) const {
    auto* e = m_impl->Get(h);
    // Exact geometry without tolerance, and it also works while the collider is disabled.
    return e ? GeoBounds(e->geo) : Bounds{};
}

uint64_t CollisionWorld::CreationOrder(ColliderHandle h) const {
    auto* e = m_impl->Get(h);
    return e ? e->serial : 0;
}

int CollisionWorld::ColliderCount() const {
    return m_impl->count;
}

void CollisionWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
        Debug::LogError("CollisionWorld.IgnoreLayerCollision: layers must be within 0..31");
        return;
    }
    // Written in both directions, so Step can look a pair up from either side.
    auto set = [&](int a, int b) {
        if (ignore)
            m_impl->ignore[a] |= 1u << b;
        else
            m_impl->ignore[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

bool CollisionWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount)
        return false;
    return (m_impl->ignore[layer1] >> layer2) & 1u;
}

// ---- Queries --------------------------------------------------------------------------------------------

namespace {
// Makes the direction unit length in place, so hit distances are in world units: (0, 0, 5) becomes
// (0, 0, 1). Callers must not use the direction when this returns false.
bool CastArgs(Vector3& direction, float& maxDistance) {
    if (!(maxDistance >= 0)) return false;  // negative or NaN
    float len = direction.Magnitude();
    if (!(len > 1e-12f) || !std::isfinite(len)) return false;
    direction = direction / len;
    return true;
}
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

bool CollisionWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                             int layerMask, QueryTriggerInteraction qti) const {
    RaycastHit one[1];
    // One slot is enough, since Emit sorts before it cuts; on a miss the caller's hit is left
    // alone.
    if (RaycastAll(origin, direction, one, maxDistance, layerMask, qti) == 0) return false;
    hit = one[0];
    return true;
}

int CollisionWorld::RaycastAll(Vector3 origin, Vector3 direction, std::span<RaycastHit> results,
                               float maxDistance, int layerMask, QueryTriggerInteraction qti) const {
    const Impl& m = *m_impl;
    if (results.empty() || !Finite(origin) || !CastArgs(direction, maxDistance) || m.count == 0) return 0;
    float reach = m.ReachLimit(origin, maxDistance);
    m.RayCandidatesOf(origin, origin + direction * reach, {});
    m.found.clear();
    for (int index : m.candidates) {
        const Impl::Entry* e = m.At(index);
        if (!e || !m.Accepts(*e, layerMask, qti, queriesHitTriggers)) continue;
        float t;
        Vector3 n;
        // Tree boxes are larger than the shapes and carry slack, so both the exact hit and its
        // distance are checked again.
        if (RayGeo(origin, direction, e->geo, 0, t, n) && t <= maxDistance)
            m.AddFound(index, *e, origin + direction * t, n, t);
    }
    return m.Emit(results);
}

bool CollisionWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                                float maxDistance, int layerMask, QueryTriggerInteraction qti) const {
    RaycastHit one[1];
    if (SphereCastAll(origin, radius, direction, one, maxDistance, layerMask, qti) == 0) return false;
    hit = one[0];
    return true;
}

int CollisionWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                  std::span<RaycastHit> results, float maxDistance, int layerMask,
                                  QueryTriggerInteraction qti) const {
    const Impl& m = *m_impl;
    if (results.empty() || !Finite(origin) || !CastArgs(direction, maxDistance) || m.count == 0) return 0;
    if (!(radius >= 0) || !std::isfinite(radius)) return 0;
    // The sweep runs past the limit by the radius, which is why distances are compared with
    // maxDistance again below.
    float reach = m.ReachLimit(origin, maxDistance) + radius;
    Vector3 to = origin + direction * reach;
    m.RayCandidatesOf(origin, to, {radius, radius, radius});
    m.found.clear();
    btSphereShape cast(std::max(radius, kMinExtent));
    btTransform from = BtTransform(origin, Quaternion::identity()),
                end = BtTransform(to, Quaternion::identity());
    for (int index : m.candidates) {
        Impl::Entry* e = m.At(index);
        if (!e || !m.Accepts(*e, layerMask, qti, queriesHitTriggers)) continue;
        if (PointDistance(origin, e->geo) <= radius + kTouchTolerance) {
            // Already touching at the start: distance 0, the origin as point and a normal facing
            // back along the cast, as there is no entry to measure.
            m.AddFound(index, *e, origin, -direction, 0);
            continue;
        }
        float t;
        Vector3 n;
        if (e->geo.shape != ColliderShape::Box) {
            // Growing the target by the cast radius turns the moving sphere into a ray. With
            // radius 0.5 against a unit sphere centred 5 ahead, t is 5 - 1.5 = 3.5; stepping back
            // along the normal by 0.5 puts the contact 4 ahead.
            if (RayGeo(origin, direction, e->geo, radius, t, n) && t <= maxDistance)
                m.AddFound(index, *e, origin + direction * t - n * radius, n, t);
            continue;
        }
        SweepCallback cb;
        btCollisionWorld::objectQuerySingle(&cast, from, end, &e->object, e->shape.get(),
                                            e->object.getWorldTransform(), cb, 0);
        if (!cb.hit) continue;
        // The fraction is of the whole sweep: 0.25 of a reach of 40 is a distance of 10.
        t = cb.fraction * reach;
        if (t <= maxDistance) m.AddFound(index, *e, Ev(cb.point), Ev(cb.normal).Normalized(), t);
    }
    return m.Emit(results);
}

bool CollisionWorld::BoxCast(Vector3 center, Vector3 halfExtents, Vector3 direction, RaycastHit& hit,
                             const Quaternion& orientation, float maxDistance, int layerMask,
                             QueryTriggerInteraction qti) const {
    RaycastHit one[1];
    if (BoxCastAll(center, halfExtents, direction, one, orientation, maxDistance, layerMask, qti) == 0)
        return false;
    hit = one[0];
    return true;
}

int CollisionWorld::BoxCastAll(Vector3 center, Vector3 halfExtents, Vector3 direction,
                               std::span<RaycastHit> results, const Quaternion& orientation,
                               float maxDistance, int layerMask, QueryTriggerInteraction qti) const {
    const Impl& m = *m_impl;
    if (results.empty() || !Finite(center) || !Finite(halfExtents) || !CastArgs(direction, maxDistance) ||
        m.count == 0)
        return 0;
    BoxQuery query(center, halfExtents, orientation);
    const Geo& g = query.geo;

    // The world-space box around the turned query box: its extents widen the candidate search, and
    // its half diagonal lengthens the sweep.
    Bounds b = GeoBounds(g);
    float reach = m.ReachLimit(center, maxDistance) + b.extents.Magnitude();
    Vector3 to = center + direction * reach;
    m.RayCandidatesOf(center, to, b.extents);
    m.found.clear();
    // The same rotation at both ends makes the sweep a pure slide.
    btTransform from = BtTransform(g.center, g.rotation), end = BtTransform(to, g.rotation);
    for (int index : m.candidates) {
        Impl::Entry* e = m.At(index);
        if (!e || !m.Accepts(*e, layerMask, qti, queriesHitTriggers)) continue;
        // Starting contacts are settled before the sweep, so they get distance 0 and the backward
        // normal just as in SphereCastAll.
        if (m.TouchesBox(query, *e)) {
            m.AddFound(index, *e, center, -direction, 0);
            continue;
        }
        SweepCallback cb;
        btCollisionWorld::objectQuerySingle(query.shape.get(), from, end, &e->object, e->shape.get(),
                                            e->object.getWorldTransform(), cb, 0);
        if (!cb.hit) continue;
        float t = cb.fraction * reach;
        if (t <= maxDistance) m.AddFound(index, *e, Ev(cb.point), Ev(cb.normal).Normalized(), t);
    }
    return m.Emit(results);
}

int CollisionWorld::OverlapSphere(Vector3 center, float radius, std::span<ColliderHandle> results,
                                  int layerMask, QueryTriggerInteraction qti) const {
    const Impl& m = *m_impl;
    if (results.empty() || !Finite(center) || !(radius >= 0) || !std::isfinite(radius) || m.count == 0)
        return 0;
    float r = radius + kTouchTolerance;
    // Bounds takes a full size, so the padded radius is doubled.
    m.AabbCandidatesOf(Bounds(center, Vector3{r, r, r} * 2.f));
    m.found.clear();
    for (int index : m.candidates) {
        const Impl::Entry* e = m.At(index);
        if (!e || !m.Accepts(*e, layerMask, qti, queriesHitTriggers)) continue;
        if (PointDistance(center, e->geo) <= r) m.AddFound(index, *e, {}, {}, 0);
    }
    return m.EmitHandles(results);
}

int CollisionWorld::OverlapBox(Vector3 center, Vector3 halfExtents, std::span<ColliderHandle> results,
                               const Quaternion& orientation, int layerMask,
                               QueryTriggerInteraction qti) const {
    const Impl& m = *m_impl;
    if (results.empty() || !Finite(center) || !Finite(halfExtents) || m.count == 0) return 0;
    BoxQuery query(center, halfExtents, orientation);
    const Geo& g = query.geo;
    Bounds b = GeoBounds(g);
    // Padded by the same tolerance as the exact test; otherwise the tree could drop a collider
    // that TouchesBox would accept.
    b.extents += Vector3{kTouchTolerance, kTouchTolerance, kTouchTolerance};
    m.AabbCandidatesOf(b);
    m.found.clear();
    for (int index : m.candidates) {
        Impl::Entry* e = m.At(index);
        if (!e || !m.Accepts(*e, layerMask, qti, queriesHitTriggers)) continue;
        if (m.TouchesBox(query, *e)) m.AddFound(index, *e, {}, {}, 0);
    }
    return m.EmitHandles(results);
}

// ---- Trigger pairs --------------------------------------------------------------------------------------

void CollisionWorld::Step() {
    Impl& m = *m_impl;
    m.next.clear();
    m.nextSerials.clear();
    for (size_t i = 0; i < m.slots.SlotCount(); ++i) {
        Impl::Entry* t = m.slots.At(i);
        // Pairs are sought from triggers alone, so two solid colliders never form one. A trigger
        // that was disabled is skipped, and its old pairs become exits.
        if (!t || !t->inWorld || !t->desc.isTrigger) continue;
        Bounds b = GeoBounds(t->geo);
        b.extents += Vector3{kTouchTolerance, kTouchTolerance, kTouchTolerance};
        m.AabbCandidatesOf(b);
        for (int index : m.candidates) {
            Impl::Entry* o = m.At(index);
            if (!o || o == t || !o->inWorld) continue;
            // A pair of two triggers is found from both sides; keep it once.
            if (o->desc.isTrigger && o->serial < t->serial) continue;
            if ((m.ignore[t->desc.layer] >> o->desc.layer) & 1u) continue;
            if (!m.Touching(*t, *o)) continue;
            // The older collider goes first whichever side found the pair, so the same two give
            // the same key in each step.
            bool tFirst = t->serial < o->serial;
            Impl::Entry& a = tFirst ? *t : *o;
            Impl::Entry& b2 = tFirst ? *o : *t;
            int ia = tFirst ? int(i) : index, ib = tFirst ? index : int(i);
            m.next.push_back({m.HandleOf(ia), m.HandleOf(ib), a.desc.owner, b2.desc.owner});
            m.nextSerials.push_back({a.serial, b2.serial});
        }
    }
    // Sort both by serial pairs, then diff: serials never repeat, so a pair's identity survives slot reuse.
    m.order.resize(m.next.size());
    // Sorting positions instead of the pairs keeps next and nextSerials matched; both are then
    // copied out in that order.
    for (size_t k = 0; k < m.order.size(); ++k)
        m.order[k] = k;
    std::sort(m.order.begin(), m.order.end(),
              [&](size_t x, size_t y) { return m.nextSerials[x] < m.nextSerials[y]; });
    auto& sorted = m.sortedNext;
    auto& sortedSerials = m.sortedSerials;
    sorted.clear();
    sortedSerials.clear();
    for (size_t k : m.order) {
        sorted.push_back(m.next[k]);
        sortedSerials.push_back(m.nextSerials[k]);
    }

    m.enters.clear();
    m.exits.clear();
    size_t i = 0, j = 0;
    // Walks two sorted lists at once: a key found only in the old list is an exit, only in the new
    // one an enter, and in both it is skipped. Old (1,4), (2,3) against new (2,3), (2,5) gives
    // exit (1,4) and enter (2,5).
    while (i < m.staySerials.size() || j < sortedSerials.size()) {
        if (j == sortedSerials.size() || (i < m.staySerials.size() && m.staySerials[i] < sortedSerials[j])) {
            m.exits.push_back(m.stays[i++]);
        } else if (i == m.staySerials.size() || sortedSerials[j] < m.staySerials[i]) {
            m.enters.push_back(sorted[j++]);
        } else {
            ++i, ++j;
        }
    }
    // Swapped only after the comparison, which needs the old lists. stays now holds all the
    // current pairs, including those that have just entered, and the old storage is reused by the
    // next step.
    std::swap(m.stays, sorted);
    std::swap(m.staySerials, sortedSerials);
}

const std::vector<TriggerPair>& CollisionWorld::TriggerEnters() const {
    // Refers to a list that the next Step rewrites, so a caller that needs the pairs for longer
    // must copy them.
    return m_impl->enters;
}
const std::vector<TriggerPair>& CollisionWorld::TriggerExits() const {
    return m_impl->exits;
}
const std::vector<TriggerPair>& CollisionWorld::TriggerStays() const {
    return m_impl->stays;
}

}  // namespace engine
