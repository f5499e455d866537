/*
 * Exercises the physics world directly through handles, without game objects. Each test fills its
 * own world with bodies and colliders, steps it by a fixed time and reads the contacts after each
 * step, or casts rays into it. Expected counts, distances and positions follow from simple motion
 * at constant speed, since the balls ignore gravity and bounce without loss. Creation order
 * matters: walls and zones are made before balls and therefore appear as `a` in a contact.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

// A closed room of four static walls (inner size w × h, centred on the origin), walls on `layer`.
struct Room {
    std::array<Collider2DHandle, 4> walls;  // left, right, bottom, top
    // The four colliders share one static body at the origin and are told apart by their offsets.
    // With `edges` set, the same inner faces are built as thin lines, so one test can run against
    // both shapes.
    Room(PhysicsWorld2D& world, float w, float h, int layer = 0, bool edges = false) {
        BodyDesc2D sb;
        sb.type = BodyType2D::Static;
        Body2DHandle body = world.CreateBody(sb);
        // Each centre lies half a thickness outside the inner size: for w = 10 the right wall is
        // centred at 5.5 and its inner face is at x = 5.
        const Vector2 centres[4] = {
            {-w / 2 - 0.5f, 0}, {w / 2 + 0.5f, 0}, {0, -h / 2 - 0.5f}, {0, h / 2 + 0.5f}};
        // The extra 2 units of length make neighbouring walls overlap at the corners, leaving no
        // gap for a ball to slip through.
        const Vector2 sizes[4] = {{1, h + 2}, {1, h + 2}, {w + 2, 1}, {w + 2, 1}};
        for (int i = 0; i < 4; ++i) {
            ColliderDesc2D d;
            d.layer = layer;
            d.friction = 0;
            d.bounciness = 1;
            if (edges) {  // the inner face as a two-segment polyline
                d.shape = ColliderShape2D::Edge;
                Vector2 c = centres[i], half = sizes[i] * 0.5f;
                // Moves from the wall's centre to its inner face along the one axis where the
                // centre is not zero. For the right wall of a 10 × 8 room, (5.5, 0) less (0.5, 0)
                // gives (5, 0).
                Vector2 inner = c - Vector2{c.x == 0 ? 0 : (c.x > 0 ? half.x : -half.x),
                                            c.y == 0 ? 0 : (c.y > 0 ? half.y : -half.y)};
                Vector2 along = c.x == 0 ? Vector2{half.x, 0} : Vector2{0, half.y};
                // In the same example `along` is (0, 5), so the points are (5, -5), (5, 0) and (5,
                // 5). The joint in the middle lets a ball touch two segments of one collider,
                // which must still count as a single contact.
                d.points = {inner - along, inner, inner + along};
            } else {
                d.shape = ColliderShape2D::Box;
                d.offset = centres[i];
                d.size = sizes[i];
            }
            walls[i] = world.CreateCollider(body, d);
        }
    }
};

// Returns the body's handle; the collider's is dropped, so a test that needs it has to take it
// from a contact.
Body2DHandle Ball(PhysicsWorld2D& world, Vector2 at, Vector2 velocity, float radius = 0.25f, int layer = 0) {
    BodyDesc2D bd;
    bd.position = at;
    bd.velocity = velocity;
    // Without gravity, friction or loss at a bounce the speed stays constant, which the step-count
    // arithmetic in the tests relies on.
    bd.gravityScale = 0;
    bd.bullet = true;
    Body2DHandle b = world.CreateBody(bd);
    ColliderDesc2D c;
    c.shape = ColliderShape2D::Circle;
    c.radius = radius;
    c.friction = 0;
    c.bounciness = 1;
    c.layer = layer;
    world.CreateCollider(b, c);
    return b;
}

}  // namespace

TEST(PhysicsWorld2D, BallBouncingOffWallsKeepsItsSpeedAndReportsEachContactOnce) {
    for (bool edges : {false, true}) {
        PhysicsWorld2D world;
        world.SetGravity({0, 0});
        Room room(world, 10, 8, 0, edges);
        Body2DHandle ball = Ball(world, {0, 0}, {9, 5});
        const float speed = std::sqrt(81.f + 25.f);

        // Missing keys read as 0 or false, so a wall that was never touched counts as not in
        // contact.
        std::map<int, int> enters, exits;
        std::map<int, bool> inContact;
        // Turns a handle into its index in Room::walls, or -1 when it is not a wall.
        auto wallOf = [&](Collider2DHandle h) {
            for (int i = 0; i < 4; ++i)
                if (room.walls[i] == h) return i;
            return -1;
        };
        for (int step = 0; step < 500; ++step) {
            world.Step(kDt);
            for (const Contact2D& c : world.Contacts()) {
                int wall = wallOf(c.a);
                ASSERT_GE(wall, 0) << "walls were created first, so they are `a`";
                if (c.kind == ContactKind2D::CollisionEnter) {
                    ASSERT_FALSE(inContact[wall]) << "an enter while still touching, step " << step;
                    inContact[wall] = true;
                    ++enters[wall];
                    // For the right wall the normal is (-1, 0) and the ball arrives with x
                    // velocity 9, so the product is about -9. A flipped normal or a velocity taken
                    // after the bounce would make it positive.
                    EXPECT_LT(Vector2::Dot(c.normal, c.relativeVelocity), 0)
                        << "the normal points from the wall toward the approaching ball";
                } else {
                    ASSERT_EQ(c.kind, ContactKind2D::CollisionExit);
                    ASSERT_TRUE(inContact[wall]) << "an exit without an enter";
                    inContact[wall] = false;
                    ++exits[wall];
                }
            }
            ASSERT_NEAR(world.GetVelocity(ball).Magnitude(), speed, speed * 0.01f) << "step " << step;
        }
        // 10 s at 9 units/s across 9.5 units of free travel, and 5 units/s across 7.5.
        int horizontal = enters[0] + enters[1], vertical = enters[2] + enters[3];
        // 90 / 9.5 is 9.5, so 8 to 10 hits pass; 50 / 7.5 is 6.7, so 6 to 8 pass. The margin
        // covers the start in mid-room and the unfinished last crossing.
        EXPECT_NEAR(horizontal, 90 / 9.5, 1.5) << (edges ? "edges" : "boxes");
        EXPECT_NEAR(vertical, 50 / 7.5, 1.5) << (edges ? "edges" : "boxes");
        Vector2 p = world.GetPosition(ball);
        EXPECT_LT(std::fabs(p.x), 5.f);
        EXPECT_LT(std::fabs(p.y), 4.f);
    }
}

TEST(PhysicsWorld2D, ContactsAreReadAfterTheStepAndEndWhenCollidersGo) {
    PhysicsWorld2D world;
    world.SetGravity({0, 0});
    Room room(world, 10, 10);
    // The ball's edge is 0.25 from the wall and moves 0.1 per step, so contact is due around the
    // third step; the limit of 20 keeps a failure from looping forever.
    Body2DHandle ball = Ball(world, {4.5f, 0}, {5, 0});
    EXPECT_TRUE(world.Contacts().empty());
    int steps = 0;
    while (world.Contacts().empty() && steps < 20)
        world.Step(kDt), ++steps;
    ASSERT_EQ(world.Contacts().size(), 1u);
    EXPECT_EQ(world.Contacts()[0].kind, ContactKind2D::CollisionEnter);
    EXPECT_EQ(world.Contacts()[0].a, room.walls[1]);
    EXPECT_NEAR(world.Contacts()[0].point.x, 5, 0.05f);
    EXPECT_NEAR(world.Contacts()[0].normal.x, -1, 1e-4f) << "from the wall toward the ball";

    // A second ball resting against the left wall, then destroyed: its exit comes after the next step.
    Body2DHandle rest = Ball(world, {-4.75f, 0}, {0, 0});
    world.Step(kDt);
    Collider2DHandle restCollider;
    // The ball is `b` here because the walls were created before it.
    for (const Contact2D& c : world.Contacts())
        if (c.kind == ContactKind2D::CollisionEnter && c.a == room.walls[0]) restCollider = c.b;
    ASSERT_FALSE(restCollider.IsNull());
    world.DestroyBody(rest);
    // The handle goes invalid at once, yet the exit found below still carries it. It can be
    // compared with a stored handle but no longer refers to a live collider.
    EXPECT_FALSE(world.IsValid(restCollider));
    world.Step(kDt);
    bool sawExit = false;
    for (const Contact2D& c : world.Contacts())
        if (c.kind == ContactKind2D::CollisionExit && c.b == restCollider) sawExit = true;
    EXPECT_TRUE(sawExit);
    EXPECT_TRUE(world.IsValid(ball));
}

TEST(PhysicsWorld2D, TriggersReportEnterAndExitWithoutDeflecting) {
    PhysicsWorld2D world;
    world.SetGravity({0, 0});
    BodyDesc2D sb;
    sb.type = BodyType2D::Static;
    Body2DHandle zoneBody = world.CreateBody(sb);
    ColliderDesc2D zone;
    zone.shape = ColliderShape2D::Box;
    zone.size = {1, 4};
    zone.isTrigger = true;
    Collider2DHandle trigger = world.CreateCollider(zoneBody, zone);
    // The zone spans x from -0.5 to 0.5, so the ball overlaps it while its centre is between -0.75
    // and 0.75, roughly from 0.38 s to 0.63 s of the 1.2 s simulated.
    Body2DHandle ball = Ball(world, {-3, 0}, {6, 0});

    std::vector<ContactKind2D> kinds;
    for (int i = 0; i < 60; ++i) {
        world.Step(kDt);
        for (const Contact2D& c : world.Contacts()) {
            EXPECT_EQ(c.a, trigger);
            kinds.push_back(c.kind);
        }
    }
    // Two events in 60 steps also show that nothing is reported while the overlap merely
    // continues.
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], ContactKind2D::TriggerEnter);
    EXPECT_EQ(kinds[1], ContactKind2D::TriggerExit);
    EXPECT_NEAR(world.GetVelocity(ball).x, 6, 1e-4f);
    // -3 + 6 * 1.2 = 4.2, the position of a ball that was never slowed.
    EXPECT_NEAR(world.GetPosition(ball).x, -3 + 6 * 60 * kDt, 1e-2f);
}

TEST(PhysicsWorld2D, IgnoredLayersPassThrough) {
    PhysicsWorld2D world;
    world.SetGravity({0, 0});
    Room room(world, 10, 10, 14);
    Body2DHandle ball = Ball(world, {0, 0}, {10, 0}, 0.25f, 15);
    world.IgnoreLayerCollision(14, 15);
    // Asked with the layers swapped, since the rule holds for the pair in either order.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(15, 14));
    int events = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(kDt);
        events += int(world.Contacts().size());
    }
    EXPECT_EQ(events, 0);
    // 2 s at 10 units/s reach x = 20, far beyond the wall's outer face at 6.
    EXPECT_GT(world.GetPosition(ball).x, 15.f);
}

TEST(PhysicsWorld2D, RaycastReportsEveryColliderNearestFirst) {
    PhysicsWorld2D world;
    BodyDesc2D sb;
    sb.type = BodyType2D::Static;
    Body2DHandle body = world.CreateBody(sb);
    // Unit boxes on one shared body, so hits can be told apart by collider only. A box centred at
    // x is entered at x - 0.5.
    auto box = [&](Vector2 at, int layer, bool trigger = false) {
        ColliderDesc2D d;
        d.shape = ColliderShape2D::Box;
        d.offset = at;
        d.size = {1, 1};
        d.layer = layer;
        d.isTrigger = trigger;
        return world.CreateCollider(body, d);
    };
    // The farthest box is created first, so results in creation order would fail the check on
    // sorting.
    Collider2DHandle far = box({9, 0}, 13);
    Collider2DHandle nearBox = box({3, 0}, 13);
    Collider2DHandle wall = box({6, 0}, 14);
    Collider2DHandle zone = box({1, 0}, 13, true);
    ColliderDesc2D circle;
    circle.shape = ColliderShape2D::Circle;
    circle.radius = 1;
    circle.offset = {0, 0};
    Collider2DHandle around = world.CreateCollider(body, circle);  // contains the origin: not reported
    ColliderDesc2D edge;
    edge.shape = ColliderShape2D::Edge;
    edge.points = {{12, -2}, {12, 0}, {12, 2}};  // the ray meets the shared vertex of two segments
    edge.layer = 14;
    Collider2DHandle poly = world.CreateCollider(body, edge);

    std::array<RaycastHit2D, 16> hits;
    // The direction has length 2, but the distances expected below are in world units, so its
    // length must not scale them.
    int n = world.Raycast({0, 0}, {2, 0}, hits);
    // Five of the six colliders: the surrounding circle is left out, and the polyline counts once
    // although the ray meets both its segments.
    ASSERT_EQ(n, 5);
    const Collider2DHandle order[] = {zone, nearBox, wall, far, poly};
    const float dist[] = {0.5f, 2.5f, 5.5f, 8.5f, 12};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(hits[i].colliderHandle, order[i]) << i;
        EXPECT_NEAR(hits[i].distance, dist[i], 1e-4f) << i;
        EXPECT_NEAR(hits[i].point.x, dist[i], 1e-4f) << i;
        EXPECT_NEAR(hits[i].normal.x, -1, 1e-4f) << i;
    }
    EXPECT_EQ(hits[2].layer, 14);
    EXPECT_NE(hits[0].colliderHandle, around);

    world.queriesHitTriggers = false;
    // With triggers off the zone disappears, and the mask for layer 13 removes the wall and the
    // polyline.
    n = world.Raycast({0, 0}, {1, 0}, hits, 100, 1 << 13);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].colliderHandle, nearBox);
    EXPECT_EQ(hits[1].colliderHandle, far);
    n = world.Raycast({0, 0}, {1, 0}, hits, 5);
    ASSERT_EQ(n, 1) << "the near box only, within 5";
    // The fraction is relative to the maximum distance: 2.5 / 5 = 0.5. The wall at 5.5 is out of
    // reach.
    EXPECT_NEAR(hits[0].fraction, 0.5f, 1e-4f);
    std::array<RaycastHit2D, 2> two;
    // A full buffer must hold the nearest hits, not the first ones found; `far` was created first
    // and must not take a slot.
    EXPECT_EQ(world.Raycast({0, 0}, {1, 0}, two), 2);
    EXPECT_EQ(two[1].colliderHandle, wall);
    // A direction with no length, or one that is not a number, gives zero hits.
    EXPECT_EQ(world.Raycast({0, 0}, {0, 0}, hits), 0);
    EXPECT_EQ(world.Raycast({0, 0}, {std::nanf(""), 1}, hits), 0);
}

TEST(PhysicsWorld2D, MassFollowsTheBodyNotTheShapeSize) {
    PhysicsWorld2D world;
    BodyDesc2D bd;
    Body2DHandle b = world.CreateBody(bd);
    ColliderDesc2D big;
    big.shape = ColliderShape2D::Box;
    big.size = {10, 10};
    world.CreateCollider(b, big);
    // The 10 × 10 box leaves the body at its default mass of 1.
    EXPECT_NEAR(world.GetMass(b), 1, 1e-5f);
    bd.mass = 0;  // from density instead
    Body2DHandle d = world.CreateBody(bd);
    world.CreateCollider(d, big);
    // An area of 100 at the default density gives a mass of 100.
    EXPECT_NEAR(world.GetMass(d), 100, 1e-3f);
    world.DestroyBody(d);
    EXPECT_EQ(world.BodyCount(), 1);
    // The collider of `d` went with its body, leaving the one on `b`.
    EXPECT_EQ(world.ColliderCount(), 1);
    // Bad collider input is refused or sanitised, never a crash.
    EXPECT_TRUE(world.CreateCollider(Body2DHandle{}, big).IsNull());
    ColliderDesc2D bad;
    bad.shape = ColliderShape2D::Edge;
    // One point makes no segment, yet a usable handle comes back, as it does for the radius below
    // that is not a number.
    bad.points = {{1, 1}};
    EXPECT_FALSE(world.CreateCollider(b, bad).IsNull());
    bad.shape = ColliderShape2D::Circle;
    bad.radius = std::nanf("");
    EXPECT_FALSE(world.CreateCollider(b, bad).IsNull());
    // The odd colliders are still attached to `b`, so the step has to cope with them too.
    world.Step(kDt);
}

TEST(PhysicsWorld2D, SameInputsReplayTheSame) {
    // Each call builds a new world, so nothing can carry over between the two runs.
    auto run = [] {
        PhysicsWorld2D world;
        Room room(world, 10, 8);
        std::vector<Body2DHandle> balls;
        for (int i = 0; i < 12; ++i)
            balls.push_back(Ball(world, {-4 + 0.7f * float(i), -3 + 0.5f * float(i % 5)},
                                 {7 - float(i), 3 + 0.5f * float(i)}, 0.2f));
        std::vector<float> trace;
        for (int s = 0; s < 300; ++s) {
            world.Step(kDt);
            // The contact count of each step exposes runs that differ midway even if they should
            // end alike.
            trace.push_back(float(world.Contacts().size()));
        }
        for (Body2DHandle b : balls)
            trace.push_back(world.GetPosition(b).x), trace.push_back(world.GetPosition(b).y);
        return trace;
    };
    // The vectors are compared with exact float equality: 300 counts and 24 coordinates, with no
    // tolerance.
    EXPECT_EQ(run(), run()) << "bit for bit, contacts and positions";
}
