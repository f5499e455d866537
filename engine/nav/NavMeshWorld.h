// Navigation: a mesh built from the ground's triangles with static obstacles baked in, agents that walk it
// along synchronous paths with local avoidance, dynamic obstacles, and mesh queries. Recast builds the
// mesh; Detour answers the queries and steers the crowd. Game code sees handles and plain values only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

struct NavAgentHandle {
    uint32_t index = 0;
    uint32_t stamp = 0;
    constexpr bool IsNull() const { return stamp == 0; }
    constexpr bool operator==(const NavAgentHandle&) const = default;
};
struct NavObstacleHandle {
    uint32_t index = 0;
    uint32_t stamp = 0;
    constexpr bool IsNull() const { return stamp == 0; }
    constexpr bool operator==(const NavObstacleHandle&) const = default;
};

/// A static obstacle cut out of the mesh at build time, widened by the agent radius.
struct NavBakedObstacle {
    enum class Shape : uint8_t { Cylinder = 0, Box = 1 };
    Shape shape = Shape::Cylinder;
    Vector3 center;                      ///< centre of the shape
    float radius = 0.5f;                 ///< cylinder
    float height = 2.f;                  ///< cylinder
    Vector3 halfExtents{0.5f, 1, 0.5f};  ///< box
    float yaw = 0;                       ///< box: degrees about y
};

struct NavMeshBuildSettings {
    float cellSize = 0.2f;     ///< horizontal voxel size, world units
    float cellHeight = 0.1f;   ///< vertical voxel size
    float agentRadius = 0.5f;  ///< the mesh keeps this far from edges and obstacles
    float agentHeight = 2.f;
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.f;  ///< degrees
    float regionMinSize = 2.f;   ///< cells; smaller islands are dropped
    float regionMergeSize = 20.f;
    float edgeMaxLength = 12.f;  ///< world units
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.f;
    float detailSampleMaxError = 1.f;
    int maxAgents = 1024;  ///< agents and dynamic obstacles together
    float maxAgentRadius = 2.f;
};

/// Ground geometry: a triangle soup (three indices per triangle, counter-clockwise seen from above or
/// either way: both windings are walkable) and the static obstacles.
struct NavMeshBuildInput {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    std::vector<NavBakedObstacle> obstacles;
};

struct NavAgentParams {
    float radius = 0.5f;
    float height = 2.f;
    float speed = 3.5f;            ///< units per second
    float acceleration = 8.f;      ///< units per second squared
    float stoppingDistance = 0.f;  ///< the agent stops once its remaining distance is this or less
    bool avoidance = true;         ///< steer around other agents and obstacles
};

enum class NavPathStatus : uint8_t { Complete = 0, Partial = 1, Invalid = 2 };

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    bool hit = false;
};

class NavMeshWorld {
public:
    NavMeshWorld();
    ~NavMeshWorld();
    NavMeshWorld(const NavMeshWorld&) = delete;
    NavMeshWorld& operator=(const NavMeshWorld&) = delete;

    /// Builds (or rebuilds) the mesh. Agents and obstacles are placed again where they stand, their paths
    /// cleared. Answers false (logged) when the input makes no mesh; the world then has none.
    bool Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings = {});
    void Clear();
    bool HasMesh() const;
    int PolygonCount() const;

    // Agents. A new agent is placed at once (on the mesh when one is within reach).
    NavAgentHandle AddAgent(Vector3 position, const NavAgentParams& params = {});
    void RemoveAgent(NavAgentHandle h);
    bool IsValid(NavAgentHandle h) const;
    const NavAgentParams* GetParams(NavAgentHandle h) const;
    void SetParams(NavAgentHandle h, const NavAgentParams& params);
    /// Moves the agent to the nearest mesh point and clears its path. Off the mesh the agent stands at the
    /// point, is not on the mesh, and false is answered.
    bool Warp(NavAgentHandle h, Vector3 position);
    /// Plans the path at once, so RemainingDistance is valid on return. The same destination again keeps
    /// the current path. False when the agent is off the mesh or no point near the target is on it.
    bool SetDestination(NavAgentHandle h, Vector3 target);
    void ResetPath(NavAgentHandle h);
    bool HasPath(NavAgentHandle h) const;
    NavPathStatus PathStatus(NavAgentHandle h) const;
    /// The requested destination (not clamped to the mesh).
    Vector3 Destination(NavAgentHandle h) const;
    /// Along the path from the agent to its end; 0 without a path.
    float RemainingDistance(NavAgentHandle h) const;
    /// A stopped agent keeps its path but does not move; it stops at once.
    void SetStopped(NavAgentHandle h, bool stopped);
    bool IsStopped(NavAgentHandle h) const;
    bool IsOnNavMesh(NavAgentHandle h) const;
    Vector3 Position(NavAgentHandle h) const;
    Vector3 Velocity(NavAgentHandle h) const;
    /// Overrides the agent's current velocity (zero stops it dead until steering picks up again).
    void SetVelocity(NavAgentHandle h, Vector3 v);
    /// The next corner the agent steers to; its position without a path.
    Vector3 SteeringTarget(NavAgentHandle h) const;

    // Dynamic obstacles (cylinders) that agents steer around without a change to the mesh.
    NavObstacleHandle AddObstacle(Vector3 position, float radius, float height = 2.f);
    void SetObstacle(NavObstacleHandle h, Vector3 position, float radius, float height = 2.f);
    void RemoveObstacle(NavObstacleHandle h);
    bool IsValid(NavObstacleHandle h) const;

    /// Steers and moves every agent by dt seconds.
    void Update(float dt);

    /// Traces along the mesh surface from `from` toward `to`. True when an edge blocks the way; `hit` then
    /// names where. A start off the mesh is blocked at once (hit at the start).
    bool Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) const;
    /// The nearest mesh point within maxDistance.
    bool SamplePosition(Vector3 position, float maxDistance, NavMeshHit& hit) const;
    /// The corners of the shortest path, start and end included.
    NavPathStatus CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;

    /// Path searches run by SetDestination so far (diagnostics).
    int PathSearchCount() const;
    int AgentCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
