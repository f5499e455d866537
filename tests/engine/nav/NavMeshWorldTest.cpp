/*
 * Runs agents over a small floor split by a wall and checks their routes, the distance they report
 * and what happens off the mesh. The fixture bakes the mesh before a test body starts; the test
 * then adds agents, gives them destinations and advances time in fixed steps, in a plain loop or
 * through Walk. Agents are reached through handles, and results are read back from the world after
 * a step or straight after a call. The last two tests make their own worlds, because one must
 * begin without a mesh and the other compares two separate runs.
 */
#include "engine/nav/NavMeshWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace engine;

namespace {

// Fifty steps make one second, which the loops of 50 updates below rely on.
constexpr float kDt = 0.02f;

// A 40 × 40 floor at y = 0 and, baked into it, a wall along z through the origin: x in [-1, 1],
// z in [-10, 10]. With the agent radius the blocked strip is x in [-1.5, 1.5], z in [-10.5, 10.5].
NavMeshBuildInput FloorWithWall() {
    NavMeshBuildInput in;
    // The two triangles share the diagonal from corner 0 to corner 2. Later tests edit these
    // arrays by position, so the order of the corners matters to them.
    in.vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    in.indices = {0, 1, 2, 0, 2, 3};
    NavBakedObstacle wall;
    wall.shape = NavBakedObstacle::Shape::Box;
    wall.center = {0, 1, 0};
    // These are half sizes around a centre at y = 1, so the box stands on the floor and reaches y
    // = 2.
    wall.halfExtents = {1, 1, 10};
    in.obstacles.push_back(wall);
    return in;
}

struct NavFixture : ::testing::Test {
    NavMeshWorld world;
    // A fatal failure in SetUp keeps the test body from running, so the tests can take the mesh as
    // present.
    void SetUp() override { ASSERT_TRUE(world.Build(FloorWithWall())); }
    // Steps until the agent arrives or the time runs out; answers the seconds taken.
    float Walk(NavAgentHandle a, float maxSeconds, const std::function<void()>& each = {}) {
        float t = 0;
        while (t < maxSeconds) {
            world.Update(kDt);
            t += kDt;
            if (each) each();
            // Both conditions are needed: an agent can stand still far from its goal, or be within
            // 0.1 of it and still be moving. An agent whose stopping distance is above 0.1 never
            // meets the second one, so its walk uses up the whole time.
            if (world.Velocity(a).SqrMagnitude() < 1e-8f && world.RemainingDistance(a) < 0.1f) break;
        }
        return t;
    }
};

}  // namespace

TEST_F(NavFixture, PathGoesAroundTheBakedWall) {
    NavAgentHandle a = world.AddAgent({-10, 0, 0});
    ASSERT_TRUE(world.IsOnNavMesh(a));
    ASSERT_TRUE(world.SetDestination(a, {10, 0, 0}));
    EXPECT_EQ(world.PathStatus(a), NavPathStatus::Complete);
    // Around a corner of the widened wall: two legs of hypot(8.5, 10.5) and the 3 across its end.
    const float around = 2 * std::hypot(8.5f, 10.5f) + 3;
    // hypot(8.5, 10.5) is about 13.51, which makes the expected length about 30.02, against 20 for
    // the straight line through the wall.
    EXPECT_NEAR(world.RemainingDistance(a), around, 0.6f) << "valid right after SetDestination";

    std::vector<Vector3> corners;
    ASSERT_EQ(world.CalculatePath({-10, 0, 0}, {10, 0, 0}, corners), NavPathStatus::Complete);
    // The least possible here is the start, the two corners at one end of the wall, and the goal.
    ASSERT_GE(corners.size(), 4u);
    // The limits lie 0.1 inside the widened strip, so a corner placed right on its edge still
    // passes.
    for (Vector3 c : corners)
        EXPECT_FALSE(std::fabs(c.x) < 1.4f && std::fabs(c.z) < 10.4f) << c.x << "," << c.z;

    bool enteredWall = false;
    float last = world.RemainingDistance(a);
    bool shrinking = true;
    Walk(a, 20, [&] {
        Vector3 p = world.Position(a);
        // This tests the bare wall, not the widened strip, so an agent may cut up to half a unit
        // into the margin without failing.
        if (std::fabs(p.x) < 1.f && std::fabs(p.z) < 10.f) enteredWall = true;
        float r = world.RemainingDistance(a);
        // The comparison is with the previous step, so 0.05 is the growth allowed per step, not
        // over the whole walk.
        if (r > last + 0.05f) shrinking = false;
        last = r;
    });
    EXPECT_FALSE(enteredWall);
    EXPECT_TRUE(shrinking);
    Vector3 p = world.Position(a);
    EXPECT_NEAR(p.x, 10, 0.15f);
    EXPECT_NEAR(p.z, 0, 0.15f);
}

TEST_F(NavFixture, RemainingDistanceIsValidAtOnceAndTheSameDestinationKeepsThePath) {
    NavAgentParams fast;
    fast.speed = 5;
    NavAgentHandle a = world.AddAgent({-10, 0, -15}, fast);
    ASSERT_TRUE(world.SetDestination(a, {10, 0, -15}));
    EXPECT_NEAR(world.RemainingDistance(a), 20, 0.05f);
    EXPECT_TRUE(world.HasPath(a));
    int searches = world.PathSearchCount();
    // A second of walking takes the agent away from its start, so the repeated call must be
    // recognised by its destination alone.
    for (int i = 0; i < 50; ++i)
        world.Update(kDt);
    EXPECT_TRUE(world.SetDestination(a, {10, 0, -15}));
    EXPECT_EQ(world.PathSearchCount(), searches) << "no replan for an unchanged destination";
    // One second: 0.625 s accelerating at 8 to 5 units/s, then 0.375 s at full speed.
    EXPECT_NEAR(world.RemainingDistance(a), 20 - (0.5f * 8 * 0.625f * 0.625f + 5 * 0.375f), 0.15f);
    // One unit of change already counts as a new destination and costs exactly one search.
    EXPECT_TRUE(world.SetDestination(a, {10, 0, -16}));
    EXPECT_EQ(world.PathSearchCount(), searches + 1);
    // Walkers switch clips on the squared speed; it reaches the set speed.
    EXPECT_NEAR(world.Velocity(a).Magnitude(), 5, 0.1f);
}

TEST_F(NavFixture, StoppingDistanceAndStopResume) {
    NavAgentParams p;
    p.stoppingDistance = 3;
    NavAgentHandle a = world.AddAgent({-10, 0, -15}, p);
    ASSERT_TRUE(world.SetDestination(a, {10, 0, -15}));
    Walk(a, 15);
    // The agent may halt anywhere within a step, so the tolerance includes the distance covered in
    // one step at full speed.
    EXPECT_NEAR(world.RemainingDistance(a), 3, p.speed * kDt + 0.02f);
    EXPECT_NEAR(world.Position(a).x, 7, p.speed * kDt + 0.05f);
    EXPECT_LT(world.Velocity(a).Magnitude(), 1e-4f);
    EXPECT_TRUE(world.HasPath(a)) << "arrival keeps the path";

    // Stop mid-way: the agent halts at once and keeps its path; resuming walks on.
    NavAgentHandle b = world.AddAgent({-10, 0, 15});
    ASSERT_TRUE(world.SetDestination(b, {10, 0, 15}));
    for (int i = 0; i < 50; ++i)
        world.Update(kDt);
    // No update runs before the velocity is read, so the halt has to take effect inside this call.
    world.SetStopped(b, true);
    EXPECT_TRUE(world.IsStopped(b));
    EXPECT_EQ(world.Velocity(b).SqrMagnitude(), 0);
    Vector3 held = world.Position(b);
    // Taken while stopped, so the last check proves that resuming continues on the kept path
    // without a new search.
    int searches = world.PathSearchCount();
    for (int i = 0; i < 50; ++i)
        world.Update(kDt);
    EXPECT_NEAR((world.Position(b) - held).Magnitude(), 0, 1e-3f);
    EXPECT_TRUE(world.HasPath(b));
    world.SetStopped(b, false);
    Walk(b, 15);
    EXPECT_NEAR(world.Position(b).x, 10, 0.15f);
    EXPECT_EQ(world.PathSearchCount(), searches);
}

TEST_F(NavFixture, WarpPlacesOnTheMeshOrLeavesTheAgentOff) {
    NavAgentHandle a = world.AddAgent({-10, 0, 0});
    ASSERT_TRUE(world.SetDestination(a, {10, 0, 0}));
    for (int i = 0; i < 10; ++i)
        world.Update(kDt);
    ASSERT_TRUE(world.Warp(a, {5, 0.3f, 5}));
    EXPECT_NEAR(world.Position(a).x, 5, 1e-4f);
    EXPECT_NEAR(world.Position(a).z, 5, 1e-4f);
    EXPECT_NEAR(world.Position(a).y, 0, 0.15f) << "snapped onto the floor";
    EXPECT_FALSE(world.HasPath(a)) << "a warp clears the path";
    EXPECT_EQ(world.Velocity(a).SqrMagnitude(), 0);
    world.Update(kDt);
    EXPECT_NEAR(world.Position(a).x, 5, 1e-4f) << "and the agent stays";

    // Into the middle of the wall: too far from any walkable point.
    EXPECT_FALSE(world.Warp(a, {0, 0, 0}));
    EXPECT_FALSE(world.IsOnNavMesh(a));
    EXPECT_EQ(world.Position(a), (Vector3{0, 0, 0}));
    EXPECT_FALSE(world.SetDestination(a, {10, 0, 0}));
    world.Update(kDt);
    // The spawner's fallback: trace from a point on the mesh toward the spot and take the blocking point.
    NavMeshHit hit;
    // Raycast answers true when something blocks the line. The hit lies on the edge of the widened
    // strip, at x = -1.5, which is walkable ground and therefore a valid warp target.
    ASSERT_TRUE(world.Raycast({-10, 0, 0}, {0, 0, 0}, hit));
    EXPECT_NEAR(hit.position.x, -1.5f, 0.25f);
    EXPECT_NEAR(hit.position.z, 0, 1e-3f);
    EXPECT_TRUE(world.Warp(a, {hit.position.x, 0, hit.position.z}));
    EXPECT_TRUE(world.IsOnNavMesh(a));

    // With nothing in the way the hit record is still filled in: its position is the end of the
    // line.
    EXPECT_FALSE(world.Raycast({-10, 0, -15}, {10, 0, -15}, hit)) << "a clear line";
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 10, 1e-3f);
    EXPECT_FALSE(world.Warp(a, {100, 0, 100}));
    // Walkable ground starts 1.5 from the centre on both sides, so radius 2 finds a point and
    // radius 1 does not. The absolute value accepts either side.
    EXPECT_TRUE(world.SamplePosition({0, 0, 0}, 2, hit));
    EXPECT_NEAR(std::fabs(hit.position.x), 1.5f, 0.25f);
    EXPECT_FALSE(world.SamplePosition({0, 0, 0}, 1, hit));
}

TEST_F(NavFixture, AgentsSteerAroundDynamicObstacles) {
    NavAgentHandle a = world.AddAgent({-10, 0, -15});
    NavObstacleHandle o = world.AddObstacle({0, 1, -15}, 1.f);
    ASSERT_TRUE(world.IsValid(o));
    ASSERT_TRUE(world.SetDestination(a, {10, 0, -15}));
    float closest = 1e9f;
    Walk(a, 20, [&] {
        Vector3 p = world.Position(a);
        // Distance in the floor plane from the obstacle's centre at z = -15; the height of 1 is
        // left out. It must stay above 1.35.
        closest = std::min(closest, std::hypot(p.x, p.z + 15));
    });
    EXPECT_GT(closest, 1.f + 0.5f - 0.15f) << "radius of obstacle plus agent, less a little give";
    EXPECT_NEAR(world.Position(a).x, 10, 0.2f);
    world.RemoveObstacle(o);
    EXPECT_FALSE(world.IsValid(o));
}

TEST(NavMeshWorld, NoMeshBadInputAndRebuild) {
    NavMeshWorld world;
    NavAgentHandle early = world.AddAgent({-10, 0, -15});
    EXPECT_FALSE(world.IsOnNavMesh(early));
    EXPECT_FALSE(world.SetDestination(early, {0, 0, 0}));
    NavMeshHit hit;
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {1, 0, 0}, hit)) << "no mesh: blocked where it starts";
    world.Update(kDt);

    NavMeshBuildInput empty;
    EXPECT_FALSE(world.Build(empty));
    NavMeshBuildInput bad = FloorWithWall();
    // Index 99 is beyond the four corners, and the extra 7 leaves ten indices, which is not a
    // multiple of three.
    bad.indices.insert(bad.indices.end(), {0, 1, 99, 7});  // one triangle out of range, one stray index
    ASSERT_TRUE(world.Build(bad)) << "bad triangles are left out, the rest builds";
    EXPECT_GT(world.PolygonCount(), 0);
    EXPECT_TRUE(world.IsOnNavMesh(early)) << "agents are placed when the mesh arrives";

    // Reversed winding builds the same floor.
    NavMeshBuildInput flipped = FloorWithWall();
    flipped.indices = {0, 2, 1, 0, 3, 2};
    ASSERT_TRUE(world.Build(flipped));
    // The agent was added before the first build and has lived through two, yet its handle works
    // without an update in between.
    ASSERT_TRUE(world.SetDestination(early, {10, 0, -15}));
    EXPECT_NEAR(world.RemainingDistance(early), 20, 0.05f);

    NavMeshBuildInput huge = FloorWithWall();
    // One far corner stretches the floor to about a million units. The refused build also drops
    // the earlier mesh, so the agent is off the mesh again.
    huge.vertices[2] = {1e6f, 0, 1e6f};
    EXPECT_FALSE(world.Build(huge)) << "refused, not a giant allocation";
    EXPECT_FALSE(world.HasMesh());
    EXPECT_FALSE(world.IsOnNavMesh(early));
    world.RemoveAgent(early);
    EXPECT_EQ(world.AgentCount(), 0);
}

TEST(NavMeshWorld, SameInputsReplayTheSame) {
    auto run = [] {
        NavMeshWorld world;
        world.Build(FloorWithWall());
        std::vector<NavAgentHandle> agents;
        // Starts run from z = -15 to 13.5 and goals from 15 to -13.5, so the agents cross and
        // crowd each other. That makes any dependence on order or leftover state show up.
        for (int i = 0; i < 20; ++i) {
            agents.push_back(world.AddAgent({-15, 0, -15 + 1.5f * float(i)}));
            world.SetDestination(agents.back(), {15, 0, 15 - 1.5f * float(i)});
        }
        for (int s = 0; s < 200; ++s)
            world.Update(kDt);
        std::vector<float> trace;
        for (NavAgentHandle a : agents) {
            Vector3 p = world.Position(a);
            trace.insert(trace.end(), {p.x, p.y, p.z});
        }
        return trace;
    };
    // The comparison is exact, with no tolerance: 200 steps must give the same 60 floats bit for
    // bit in value.
    EXPECT_EQ(run(), run());
}
