/*
 * Checks a CollisionWorld on its own, without game objects, against distances and normals worked
 * out by hand. The helpers build a collider description and a pose, Create turns the two into a
 * handle, and the tests tell colliders apart by comparing handles with those a query gives back.
 * Results go into a hit or a buffer owned by the test, and the returned flag or count says
 * whether, or how far, to read it. Layer and enabled changes show in the next query, while the
 * trigger pair lists change only when Step runs.
 */
#include "engine/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "engine/math/Quaternion.h"
#include "support/Near.h"

using namespace engine;

namespace {

// Tolerance for ray distances, points and normals. The swept casts further down compare their
// distances with looser values of 1e-3 or 2e-3.
constexpr float kEps = 1e-4f;

// The size is the full edge length, so a box of size 2 at the origin has its faces at -1 and 1.
// OverlapBox and BoxCast take half sizes instead, so the same box is {1, 1, 1} there.
ColliderDesc Box(Vector3 size, int layer = 0) {
    ColliderDesc d;
    d.shape = ColliderShape::Box;
    d.size = size;
    d.layer = layer;
    return d;
}
ColliderDesc Sphere(float r, int layer = 0) {
    ColliderDesc d;
    d.shape = ColliderShape::Sphere;
    d.radius = r;
    d.layer = layer;
    return d;
}
// The height includes both caps: radius 0.5 and height 3 reach 1.5 either way from the centre,
// with a straight part of length 2. The direction picks the long axis, 0 for x, 1 for y and 2 for
// z.
ColliderDesc Capsule(float r, float h, int direction) {
    ColliderDesc d;
    d.shape = ColliderShape::Capsule;
    d.radius = r;
    d.height = h;
    d.direction = direction;
    return d;
}
ColliderPose At(Vector3 p, Quaternion q = Quaternion::identity(), Vector3 s = {1, 1, 1}) {
    return {p, q, s};
}

using vtest::ExpectNear;

// One ray against one collider. When hit is false the loop stops before reading distance and
// normal, so those rows leave them at 0 and {}.
struct RayCase {
    const char* name;
    ColliderDesc desc;
    ColliderPose pose;
    Vector3 origin, direction;
    float maxDistance;
    bool hit;
    float distance;
    Vector3 normal;
};

}  // namespace

TEST(CollisionWorld, RaycastAgainstEachShape) {
    const float inf = std::numeric_limits<float>::infinity();
    // Each nonzero component of a unit normal at 45 degrees, about 0.7071.
    const float s2 = std::sqrt(0.5f);
    // Half the chord of a unit sphere 0.7 off its centre, about 0.714. A ray from x = -5 at that
    // height enters at x = -0.714, so it travels about 4.286.
    const float root = std::sqrt(1.f - 0.49f);
    // The scale {2, 1, 1} doubles the half width to 2, which puts the near face at x = -2 and the
    // hit at 3 from x = -5. The raised centre makes the box span y from 0 to 2, so a ray at y =
    // 1.5 hits only if the offset is applied.
    ColliderDesc offsetBox = Box({2, 2, 2});
    offsetBox.center = {0, 1, 0};  // centre above the origin, scaled with the object
    // Limits are inclusive: a ray along a face, a tangent ray and a hit exactly at the maximum
    // distance all count. A ray that starts inside a shape reports no hit for it. For the rotated
    // box the corner edge lies at x = -1.414, and at z = 0.5 the slanted face is 0.5 further on,
    // so the distance is 5 - 1.414 + 0.5, about 4.086. A sphere takes the largest scale axis: 0.5
    // × 3 gives radius 1.5 and distance 3.5.
    const RayCase cases[] = {
        {"box face", Box({2, 2, 2}), At({0, 0, 0}), {-5, 0.3f, 0.2f}, {1, 0, 0}, inf, true, 4, {-1, 0, 0}},
        {"box near its edge",
         Box({2, 2, 2}),
         At({0, 0, 0}),
         {-5, 0.99f, 0.99f},
         {1, 0, 0},
         inf,
         true,
         4,
         {-1, 0, 0}},
        {"box grazing its top face",
         Box({2, 2, 2}),
         At({0, 0, 0}),
         {-5, 1, 0},
         {1, 0, 0},
         inf,
         true,
         4,
         {-1, 0, 0}},
        {"box just above", Box({2, 2, 2}), At({0, 0, 0}), {-5, 1.001f, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"box from above, unnormalised direction",
         Box({2, 2, 2}),
         At({0, 0, 0}),
         {0, 10, 0},
         {0, -7, 0},
         inf,
         true,
         9,
         {0, 1, 0}},
        {"box rotated 45 degrees",
         Box({2, 2, 2}),
         At({0, 0, 0}, Quaternion::Euler(0, 45, 0)),
         {-5, 0, 0.5f},
         {1, 0, 0},
         inf,
         true,
         5.5f - std::sqrt(2.f),
         {-s2, 0, s2}},
        {"box scaled by its object",
         offsetBox,
         At({0, 0, 0}, Quaternion::identity(), {2, 1, 1}),
         {-5, 1.5f, 0},
         {1, 0, 0},
         inf,
         true,
         3,
         {-1, 0, 0}},
        {"box: origin inside", Box({2, 2, 2}), At({0, 0, 0}), {0, 0, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"box behind the ray", Box({2, 2, 2}), At({0, 0, 0}), {5, 0, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"box beyond max distance",
         Box({2, 2, 2}),
         At({0, 0, 0}),
         {-5, 0, 0},
         {1, 0, 0},
         3.99f,
         false,
         0,
         {}},
        {"box exactly at max distance",
         Box({2, 2, 2}),
         At({0, 0, 0}),
         {-5, 0, 0},
         {1, 0, 0},
         4,
         true,
         4,
         {-1, 0, 0}},
        {"sphere centre", Sphere(1), At({0, 10, 0}), {-5, 10, 0}, {1, 0, 0}, inf, true, 4, {-1, 0, 0}},
        {"sphere off centre",
         Sphere(1),
         At({0, 10, 0}),
         {-5, 10.7f, 0},
         {1, 0, 0},
         inf,
         true,
         5 - root,
         {-root, 0.7f, 0}},
        {"sphere tangent", Sphere(1), At({0, 10, 0}), {-5, 11, 0}, {1, 0, 0}, inf, true, 5, {0, 1, 0}},
        {"sphere missed", Sphere(1), At({0, 10, 0}), {-5, 11.01f, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"sphere scaled by the largest axis",
         Sphere(0.5f),
         At({0, 0, 0}, Quaternion::identity(), {1, 3, 1}),
         {-5, 0, 0},
         {1, 0, 0},
         inf,
         true,
         3.5f,
         {-1, 0, 0}},
        {"sphere: origin inside", Sphere(1), At({0, 10, 0}), {0, 10.5f, 0}, {1, 0, 0}, inf, false, 0, {}},
        {"capsule side (y axis)",
         Capsule(0.5f, 3, 1),
         At({0, 20, 0}),
         {-5, 20.9f, 0},
         {1, 0, 0},
         inf,
         true,
         4.5f,
         {-1, 0, 0}},
        {"capsule cap (y axis)",
         Capsule(0.5f, 3, 1),
         At({0, 20, 0}),
         {0, 30, 0},
         {0, -1, 0},
         inf,
         true,
         8.5f,
         {0, 1, 0}},
        {"capsule above its cap",
         Capsule(0.5f, 3, 1),
         At({0, 20, 0}),
         {-5, 21.51f, 0},
         {1, 0, 0},
         inf,
         false,
         0,
         {}},
        {"capsule along x",
         Capsule(0.5f, 3, 0),
         At({0, 0, 0}),
         {-5, 0, 0},
         {1, 0, 0},
         inf,
         true,
         3.5f,
         {-1, 0, 0}},
        {"capsule along z, from the side",
         Capsule(0.5f, 3, 2),
         At({0, 0, 0}),
         {0, 0, -5},
         {0, 0, 1},
         inf,
         true,
         3.5f,
         {0, 0, -1}},
        {"capsule turned by its object",
         Capsule(0.5f, 3, 1),
         At({0, 0, 0}, Quaternion::Euler(0, 0, 90)),
         {-5, 0, 0},
         {1, 0, 0},
         inf,
         true,
         3.5f,
         {-1, 0, 0}},
        {"capsule: origin inside",
         Capsule(0.5f, 3, 1),
         At({0, 0, 0}),
         {0, 1, 0},
         {1, 0, 0},
         inf,
         false,
         0,
         {}},
    };
    for (const RayCase& c : cases) {
        // A fresh world for each row, so no collider from an earlier row can answer the ray.
        CollisionWorld world;
        ColliderDesc d = c.desc;
        world.Create(d, c.pose);
        RaycastHit hit;
        bool got = world.Raycast(c.origin, c.direction, hit, c.maxDistance);
        ASSERT_EQ(got, c.hit) << c.name;
        if (!got) continue;
        EXPECT_NEAR(hit.distance, c.distance, kEps) << c.name;
        ExpectNear(hit.normal, c.normal, kEps, c.name);
        // Distance is measured in world units whatever the length of the direction, hence the
        // Normalized. The ray from y = 10 with direction -7 hits at distance 9, which is y = 1;
        // the raw direction would give y = -53.
        ExpectNear(hit.point, c.origin + c.direction.Normalized() * c.distance, kEps, c.name);
    }
}

TEST(CollisionWorld, MasksTriggersAndDisabledColliders) {
    CollisionWorld world;
    // The four colliders stand in one column under the ray's start at y = 20. Going down, it meets
    // their tops at 8.5 (ignored), 6.5 (trigger), 3.5 (enemy) and 0 (ground), so the handle that
    // comes back shows which of them the filters let through.
    ColliderHandle ground = world.Create(Box({10, 1, 10}, 8), At({0, -0.5f, 0}));
    ColliderHandle enemy = world.Create(Box({1, 1, 1}, 9), At({0, 3, 0}));
    ColliderDesc trig = Sphere(0.5f, 9);
    trig.isTrigger = true;
    ColliderHandle trigger = world.Create(trig, At({0, 6, 0}));
    ColliderHandle ignored = world.Create(Box({1, 1, 1}, Layers::kIgnoreRaycast), At({0, 8, 0}));

    // A miss becomes a null handle, so hits and misses can be compared in the same way.
    auto first = [&](int mask, QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal) {
        RaycastHit hit;
        return world.Raycast({0, 20, 0}, {0, -1, 0}, hit, 100, mask, q) ? hit.colliderHandle
                                                                        : ColliderHandle{};
    };
    EXPECT_EQ(first(1 << 8), ground);
    EXPECT_EQ(first(1 << 9, QueryTriggerInteraction::Ignore), enemy);
    EXPECT_EQ(first(1 << 9, QueryTriggerInteraction::Collide), trigger);
    EXPECT_EQ(first(1 << 9), trigger) << "queries hit triggers by default";
    // This flag decides only for UseGlobal, and it stays false for the rest of the test. That is
    // why the default mask below finds the enemy and not the trigger above it.
    world.queriesHitTriggers = false;
    EXPECT_EQ(first(1 << 9), enemy);
    EXPECT_EQ(first(1 << 9, QueryTriggerInteraction::Collide), trigger) << "an explicit request wins";
    EXPECT_EQ(first(Layers::kDefaultRaycastLayers), enemy) << "IgnoreRaycast is left out of the default mask";
    EXPECT_EQ(first(LayerMask::kEverything), ignored);
    EXPECT_TRUE(first(0).IsNull());

    // Disabling takes the collider out of queries but keeps its handle, which answers again once
    // enabled.
    world.SetEnabled(enemy, false);
    EXPECT_EQ(first(1 << 9, QueryTriggerInteraction::Ignore), ColliderHandle{});
    world.SetEnabled(enemy, true);
    EXPECT_EQ(first(1 << 9, QueryTriggerInteraction::Ignore), enemy);
    // The new layer counts from the next query on: the old mask bit stops matching and the new one
    // starts.
    world.SetLayer(enemy, 10);
    EXPECT_TRUE(first(1 << 9, QueryTriggerInteraction::Ignore).IsNull());
    EXPECT_EQ(first(1 << 10), enemy);
}

TEST(CollisionWorld, AllHitsComeNearestFirstThenInCreationOrder) {
    CollisionWorld world;
    // Created far to near, so traversal or creation order would show in the results.
    std::vector<ColliderHandle> byDistance(4);
    for (int i = 3; i >= 0; --i)
        byDistance[i] = world.Create(Box({1, 1, 1}), At({float(i) * 3, 0, 0}));
    // Two spheres at the same pose tie at distance 29.5, so only the order of creation can
    // separate them.
    ColliderHandle twinA = world.Create(Sphere(0.5f), At({20, 0, 0}));
    ColliderHandle twinB = world.Create(Sphere(0.5f), At({20, 0, 0}));

    std::array<RaycastHit, kMaxQueryResults> hits;
    int n = world.RaycastAll({-10, 0, 0}, {1, 0, 0}, hits);
    ASSERT_EQ(n, 6);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(hits[i].colliderHandle, byDistance[i]);
        // Box i has its near face at 3i - 0.5, and the ray starts at x = -10. Box 2, for example,
        // is hit at 5.5 + 10 = 15.5.
        EXPECT_NEAR(hits[i].distance, 9.5f + 3 * i, kEps);
    }
    EXPECT_EQ(hits[4].colliderHandle, twinA) << "equal distances keep creation order";
    EXPECT_EQ(hits[5].colliderHandle, twinB);

    // A shorter buffer keeps the nearest ones.
    std::array<RaycastHit, 2> two;
    // The return value is the number of hits written, not the number of colliders on the ray,
    // which is still six.
    ASSERT_EQ(world.RaycastAll({-10, 0, 0}, {1, 0, 0}, two), 2);
    EXPECT_EQ(two[0].colliderHandle, byDistance[0]);
    EXPECT_EQ(two[1].colliderHandle, byDistance[1]);
}

TEST(CollisionWorld, OverlapsCountTouchingAtTheBoundary) {
    struct Case {
        const char* name;
        ColliderDesc desc;
        ColliderPose pose;
        bool sphereTouches, boxTouches;
    };
    // Query: a sphere of radius 1 and a box of half size 1, both at the origin. Gap 0 touches, 1e-3 does not.
    const Case cases[] = {
        {"box face to face", Box({2, 2, 2}), At({2, 0, 0}), true, true},
        {"box with a gap", Box({2, 2, 2}), At({2.001f, 0, 0}), false, false},
        {"box overlapping", Box({2, 2, 2}), At({1.9f, 0.5f, 0}), true, true},
        {"sphere touching", Sphere(0.5f), At({1.5f, 0, 0}), true, true},
        {"sphere apart", Sphere(0.5f), At({1.501f, 0, 0}), false, false},
        {"sphere near the box corner", Sphere(0.5f), At({1.25f, 1.25f, 1.25f}), false, true},
        {"small box inside the queries", Box({0.2f, 0.2f, 0.2f}), At({0.1f, 0, 0}), true, true},
        {"queries inside a large box", Box({40, 40, 40}), At({3, 0, 0}, Quaternion::Euler(10, 20, 30)), true,
         true},
        {"capsule through both queries", Capsule(0.2f, 30, 2), At({0, 0.5f, 0}), true, true},
        {"capsule touching", Capsule(0.5f, 3, 1), At({1.5f, 0, 0}), true, true},
        {"capsule apart", Capsule(0.5f, 3, 1), At({1.501f, 0, 0}), false, false},
        {"capsule end above", Capsule(0.5f, 3, 1), At({0, 2.5f, 0}), true, true},
        {"box turned 45 degrees, edge touching", Box({2, 2, 2}),
         At({1 + std::sqrt(2.f), 0, 0}, Quaternion::Euler(0, 45, 0)), true, true},
    };
    // Both queries run against each row because they can disagree. The sphere at 1.25 on each axis
    // is about 2.165 from the origin, more than the radii's sum of 1.5, so the query sphere misses
    // it. Its centre is only about 0.433 from the box corner, less than its radius of 0.5, so the
    // query box touches it.
    for (const Case& c : cases) {
        CollisionWorld world;
        ColliderHandle h = world.Create(c.desc, c.pose);
        std::array<ColliderHandle, 4> out;
        int ns = world.OverlapSphere({0, 0, 0}, 1, out);
        // Checking the handle along with the count makes an expected touch fail on a wrong handle
        // too.
        EXPECT_EQ(ns == 1 && out[0] == h, c.sphereTouches) << c.name;
        int nb = world.OverlapBox({0, 0, 0}, {1, 1, 1}, out);
        EXPECT_EQ(nb == 1 && out[0] == h, c.boxTouches) << c.name;
    }
}

TEST(CollisionWorld, OverlapBoxIsOriented) {
    CollisionWorld world;
    // The sphere's nearest point is at x = 1.2, between the face of an unturned unit half-size box
    // at 1 and its turned corner edge at 1.414.
    ColliderHandle s = world.Create(Sphere(0.1f), At({1.3f, 0, 0}));
    std::array<ColliderHandle, 4> out;
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, {1, 1, 1}, out), 0);
    ASSERT_EQ(world.OverlapBox({0, 0, 0}, {1, 1, 1}, out, Quaternion::Euler(0, 45, 0)), 1)
        << "the corner reaches 1.41";
    EXPECT_EQ(out[0], s);
    // A long thin box turned toward the sphere reaches it; along another axis it does not.
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, {0.1f, 0.1f, 2}, out), 0);
    // The long half size of 2 lies along z at first. A turn of 90 degrees about y lays it along x,
    // where it passes the sphere's near point at 1.2.
    EXPECT_EQ(world.OverlapBox({0, 0, 0}, {0.1f, 0.1f, 2}, out, Quaternion::Euler(0, 90, 0)), 1);
}

TEST(CollisionWorld, SphereAndBoxCastsAgainstEachShape) {
    // The shapes are stacked along y: the box spans -1 to 1, the sphere 9 to 11 and the capsule
    // 18.5 to 21.5. A cast along x therefore meets one of them, chosen by its height, while a cast
    // along y can meet all three.
    CollisionWorld world;
    ColliderHandle box = world.Create(Box({2, 2, 2}), At({0, 0, 0}));
    ColliderHandle sphere = world.Create(Sphere(1), At({0, 10, 0}));
    ColliderHandle capsule = world.Create(Capsule(0.5f, 3, 1), At({0, 20, 0}));

    struct Case {
        const char* name;
        Vector3 origin;
        ColliderHandle expect;
        float distance;
        Vector3 normal;
    };
    // The moving sphere touches when the centres are 1.5 apart. At 0.7 off the line that leaves
    // about 1.327 along the cast, so it travels about 3.673.
    const float dSphere = 5 - std::sqrt(2.25f - 0.49f);  // radii 1 + 0.5, 0.7 off the centre line
    // In the edge row the centre passes 0.3 above the box's top. With radius 0.5 it touches the
    // edge when still 0.4 short of the face, at x = -1.4, so the distance is 3.6. The normal is
    // (-0.4, 0.3) divided by 0.5.
    const Case sphereCases[] = {
        {"box face", {-5, 0.3f, 0.2f}, box, 3.5f, {-1, 0, 0}},
        {"box edge", {-5, 1.3f, 0}, box, 5 - 1.4f, {-0.8f, 0.6f, 0}},
        {"sphere", {-5, 10.7f, 0}, sphere, dSphere, {-std::sqrt(1.76f) / 1.5f, 0.7f / 1.5f, 0}},
        {"capsule side", {-5, 20.9f, 0}, capsule, 4, {-1, 0, 0}},
    };
    std::array<RaycastHit, 8> hits;
    for (const Case& c : sphereCases) {
        int n = world.SphereCastAll(c.origin, 0.5f, {1, 0, 0}, hits, 20);
        ASSERT_EQ(n, 1) << c.name;
        EXPECT_EQ(hits[0].colliderHandle, c.expect) << c.name;
        EXPECT_NEAR(hits[0].distance, c.distance, 2e-3f) << c.name;
        ExpectNear(hits[0].normal, c.normal, 5e-3f, c.name);
    }
    // Each offset from the edge is 0.45, less than the radius, but together they make about 0.636.
    // A test that treated the two axes separately would report a hit here.
    EXPECT_EQ(world.SphereCastAll({-5, 1.45f, 1.45f}, 0.5f, {1, 0, 0}, hits, 20), 0) << "passes the box edge";

    // Start overlapping: reported first, at distance 0, facing back along the cast.
    int n = world.SphereCastAll({0, 1.2f, 0}, 0.5f, {0, 1, 0}, hits, 20);
    // The sphere starts 0.2 above the box's top with radius 0.5, so the two already overlap.
    // Unlike a ray that starts inside, a cast does report this collider.
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].colliderHandle, box);
    EXPECT_EQ(hits[0].distance, 0);
    ExpectNear(hits[0].normal, {0, -1, 0}, kEps, "initial overlap normal");
    EXPECT_EQ(hits[1].colliderHandle, sphere);
    // The travel ends when the centres are 1.5 apart: 10 - 1.5 - 1.2 = 7.3.
    EXPECT_NEAR(hits[1].distance, 10 - 1.5f - 1.2f, 1e-3f);
    EXPECT_EQ(hits[2].colliderHandle, capsule);
    // The capsule's lower cap is centred 1 below its middle, and the two radii add another 1: 20 -
    // 1 - 1 - 1.2 = 16.8.
    EXPECT_NEAR(hits[2].distance, 20 - 1 - 1 - 1.2f, 1e-3f);

    // Box casts: a flat strip swept upward catches all three, nearest first.
    n = world.BoxCastAll({0, -5, 0}, {0.25f, 0.25f, 0.25f}, {0, 1, 0}, hits, Quaternion::identity(), 30);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].colliderHandle, box);
    // The moving box's top starts at y = -4.75. The undersides above it are at -1, 9 and 18.5,
    // which gives 3.75, 13.75 and 23.25.
    EXPECT_NEAR(hits[0].distance, 3.75f, 2e-3f);
    EXPECT_EQ(hits[1].colliderHandle, sphere);
    EXPECT_NEAR(hits[1].distance, 13.75f, 2e-3f);
    EXPECT_EQ(hits[2].colliderHandle, capsule);
    EXPECT_NEAR(hits[2].distance, 23.25f, 2e-3f);
    // Turned 45 degrees about y, a box of half size 0.6 at x = 1.5 reaches the box (its corner at 1.5 -
    // 0.85).
    RaycastHit one;
    // Unturned, the moving box reaches down to x = 1.7 - 0.6 = 1.1 and passes the face at 1.
    // Turned, its corner reaches 1.7 - 0.849 = 0.851 and hits.
    EXPECT_FALSE(
        world.BoxCast({1.7f, -5, 0}, {0.6f, 0.25f, 0.6f}, {0, 1, 0}, one, Quaternion::identity(), 30, 1));
    EXPECT_TRUE(world.BoxCast({1.7f, -5, 0}, {0.6f, 0.25f, 0.6f}, {0, 1, 0}, one, Quaternion::Euler(0, 45, 0),
                              30, 1));
    EXPECT_EQ(one.colliderHandle, box);
}

TEST(CollisionWorld, BuffersCapResultsAtTheirSize) {
    CollisionWorld world;
    std::vector<ColliderHandle> made;
    // The first sphere is made at x = 249 and the last at x = 0, so creation order is the reverse
    // of distance order. A buffer filled by the wrong rule would then show different handles.
    for (int i = 0; i < 250; ++i)
        made.push_back(world.Create(Sphere(0.25f), At({float(249 - i), 0, 0})));
    std::array<RaycastHit, kMaxQueryResults> hits;
    // There are more spheres on the ray than slots. Stopping once the buffer is full would not do,
    // as the nearest spheres were created last: hit i must be the sphere at x = i.
    ASSERT_EQ(world.RaycastAll({-1, 0, 0}, {1, 0, 0}, hits), kMaxQueryResults);
    for (int i = 0; i < kMaxQueryResults; ++i) {
        ASSERT_EQ(hits[i].colliderHandle, made[249 - i]) << "the nearest 200, nearest first";
    }
    std::array<ColliderHandle, kMaxQueryResults> cols;
    // The query reaches from x = -75 to 325 and so covers all 250 spheres. Overlaps carry no
    // distance, so the cut is made by creation order instead.
    ASSERT_EQ(world.OverlapSphere({125, 0, 0}, 200, cols), kMaxQueryResults);
    for (int i = 0; i < kMaxQueryResults; ++i)
        ASSERT_EQ(cols[i], made[i]) << "the first 200 created";
    // The span's length sets the limit, not the size of the array behind it.
    EXPECT_EQ(world.SphereCastAll({-1, 0, 0}, 0.1f, {1, 0, 0}, std::span<RaycastHit>(hits.data(), 3)), 3);
}

TEST(CollisionWorld, TriggerPairsEnterAndExitAfterTheStep) {
    CollisionWorld world;
    ColliderDesc zone = Box({2, 2, 2});
    zone.isTrigger = true;
    ColliderHandle trigger = world.Create(zone, At({0, 0, 0}));
    ColliderHandle mover = world.Create(Sphere(0.5f), At({5, 0, 0}));
    ColliderHandle far = world.Create(Sphere(0.5f), At({50, 0, 0}));

    // The mover starts at x = 5, well clear of the zone's face at 1, so the first step finds no
    // pair.
    world.Step();
    EXPECT_TRUE(world.TriggerEnters().empty());

    world.SetPose(mover, At({1.5f, 0, 0}));  // touching the face counts
    EXPECT_TRUE(world.TriggerEnters().empty()) << "nothing before the step";
    world.Step();
    ASSERT_EQ(world.TriggerEnters().size(), 1u);
    EXPECT_EQ(world.TriggerEnters()[0].a, trigger);
    EXPECT_EQ(world.TriggerEnters()[0].b, mover);
    world.Step();
    EXPECT_TRUE(world.TriggerEnters().empty()) << "each pair enters once";
    EXPECT_TRUE(world.TriggerExits().empty());
    // A pair that lasts moves from the enters to the stays. The lists describe the latest step
    // alone, so read them before calling Step again.
    EXPECT_EQ(world.TriggerStays().size(), 1u);

    world.SetEnabled(mover, false);
    world.Step();
    ASSERT_EQ(world.TriggerExits().size(), 1u) << "disabling leaves the trigger";
    EXPECT_EQ(world.TriggerExits()[0].b, mover);
    world.SetEnabled(mover, true);
    world.Step();
    // Coming back inside counts as a new enter, since the exit ended the old pair.
    EXPECT_EQ(world.TriggerEnters().size(), 1u);

    // Destroyed inside: the exit still comes, naming the stale handle.
    world.Destroy(mover);
    world.Step();
    ASSERT_EQ(world.TriggerExits().size(), 1u);
    EXPECT_EQ(world.TriggerExits()[0].b, mover);
    // The stale handle can still be compared with a kept one, but it no longer leads to a
    // collider.
    EXPECT_FALSE(world.IsValid(world.TriggerExits()[0].b));
    // A new collider in the same slot gets a fresh pair, not the old one's.
    ColliderHandle reused = world.Create(Sphere(0.5f), At({0.5f, 0, 0}));
    // The slot's index is used again while the whole handle differs. Code that keeps colliders by
    // index alone would take the new one for the old.
    EXPECT_EQ(reused.index, mover.index);
    EXPECT_NE(reused, mover);
    world.Step();
    ASSERT_EQ(world.TriggerEnters().size(), 1u);
    EXPECT_EQ(world.TriggerEnters()[0].b, reused);

    // Ignored layer pairs are not tracked; the pair ends.
    world.SetLayer(reused, 5);
    world.IgnoreLayerCollision(0, 5);
    world.Step();
    EXPECT_EQ(world.TriggerExits().size(), 1u);
    // Passing false lifts the rule. The two still overlap, so the next step reports them as
    // entering again without any movement.
    world.IgnoreLayerCollision(0, 5, false);
    world.Step();
    EXPECT_EQ(world.TriggerEnters().size(), 1u);

    // Two triggers touching make one pair.
    ColliderHandle second = world.Create(zone, At({49, 0, 0}));
    world.Step();
    ASSERT_EQ(world.TriggerEnters().size(), 1u);
    // Here the plain sphere is a and the trigger is b, the reverse of the first pair, so the
    // position in a pair does not tell which one is the trigger. In both checks a is the collider
    // created earlier.
    EXPECT_EQ(world.TriggerEnters()[0].a, far);
    EXPECT_EQ(world.TriggerEnters()[0].b, second);
    // Setting the same pose again must not restart the pair.
    world.SetPose(second, At({49, 0, 0}));
    world.Step();
    EXPECT_TRUE(world.TriggerEnters().empty());
}

TEST(CollisionWorld, BadArgumentsFindNothing) {
    CollisionWorld world;
    world.Create(Box({2, 2, 2}), At({0, 0, 0}));
    const float nan = std::nanf("");
    RaycastHit hit;
    std::array<RaycastHit, 4> hits;
    std::array<ColliderHandle, 4> cols;
    // A zero direction cannot be normalised, so the ray finds nothing even though the box lies
    // ahead of it.
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, {1, 0, 0}, hit, -1));
    EXPECT_FALSE(world.Raycast({nan, 0, 0}, {1, 0, 0}, hit));
    EXPECT_FALSE(world.Raycast({-5, 0, 0}, {nan, 0, 0}, hit));
    EXPECT_EQ(world.SphereCastAll({-5, 0, 0}, nan, {1, 0, 0}, hits), 0);
    // The centre is inside the box, so only the negative radius can make this come back empty.
    EXPECT_EQ(world.OverlapSphere({0, 0, 0}, -1, cols), 0);
    EXPECT_EQ(world.RaycastAll({-5, 0, 0}, {1, 0, 0}, std::span<RaycastHit>()), 0);
    // A non-finite pose is refused and the collider keeps its place.
    ColliderHandle h = world.Create(Sphere(1), At({10, 0, 0}));
    world.SetPose(h, At({nan, 0, 0}));
    // The comparison is exact, as the earlier pose must survive untouched.
    EXPECT_EQ(world.GetBounds(h).center, (Vector3{10, 0, 0}));
    ColliderDesc bad = Sphere(nan);
    // A NaN radius does not stop the collider from being created, but its bounds must come out
    // finite.
    ColliderHandle tiny = world.Create(bad, At({20, 0, 0}));
    EXPECT_TRUE(std::isfinite(world.GetBounds(tiny).extents.x));
    // Destroying a null handle, or one whose index was not handed out here, must do nothing.
    world.Destroy(ColliderHandle{});
    world.Destroy(ColliderHandle{99, 1});
    EXPECT_FALSE(world.IsValid(ColliderHandle{99, 1}));
}
