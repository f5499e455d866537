/*
 * Turns ground triangles into a navigation mesh with Recast, then answers queries and moves agents
 * on it through Detour. Build drops the old mesh, crowd and paths first; a full success installs
 * new ones and places the stored agents and obstacles again. Those records live in slot tables
 * that outlast the mesh, with a crowd index of -1 while they have no crowd member. Searches share
 * scratch buffers, so calls must not overlap. Update steps the crowd, copies positions back and
 * then settles arrival and replanning.
 */
#include "engine/nav/NavMeshWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathQueue.h>
#include <Recast.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/SlotTable.h"

// Paths are searched here, synchronously, and handed to Detour's crowd as a finished corridor: the crowd
// then only steers (corners, avoidance, separation, moving along the surface). Agents off the mesh are
// not in the crowd at all. Dynamic obstacles are crowd members that never move.

namespace engine {
namespace {

constexpr int kMaxPath = 256;  // the crowd's corridors hold this many polygons
// One corner per polygon plus the two end points: 258.
constexpr int kMaxCorners = kMaxPath + 2;
constexpr float kArrive = 0.05f;             // an agent this close to its path's end has arrived
constexpr float kDestinationSearch = 20.f;   // how far from the mesh a destination may lie (horizontally)
constexpr int kAvoidanceQuality = 1;         // medium of the crowd's preset slots, set up in Build
constexpr long long kMaxCells = 40'000'000;  // a heightfield larger than this is refused

// Detour objects come from its own dtAlloc functions, so they must go back through the matching
// dtFree functions; a plain delete would not fit that allocation.
struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
Vector3 V(const float* p) {
    return {p[0], p[1], p[2]};
}
void Put(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
// NaN, infinity, zero and negatives all give the fallback: Positive(-1, 2) is 2.
float Positive(float x, float fallback) {
    return std::isfinite(x) && x > 0 ? x : fallback;
}

// Radius, height and acceleration must be above zero, so bad values are replaced by a usable
// default. Speed and stopping distance may be zero, so a negative or non-finite value becomes 0
// instead: a radius of -3 turns into 0.5, a speed of -3 into 0.
NavAgentParams Sanitised(const NavAgentParams& p) {
    NavAgentParams s = p;
    s.radius = Positive(p.radius, 0.5f);
    s.height = Positive(p.height, 2.f);
    s.speed = std::isfinite(p.speed) ? std::max(p.speed, 0.f) : 0.f;
    s.acceleration = Positive(p.acceleration, 8.f);
    s.stoppingDistance = std::isfinite(p.stoppingDistance) ? std::max(p.stoppingDistance, 0.f) : 0.f;
    return s;
}

}  // namespace

// Members are destroyed in reverse order of declaration, so the crowd goes before the query and
// the query before the mesh that both point into. Keep mesh, query and crowd declared in this
// order.
struct NavMeshWorld::Impl {
    struct Agent {
        NavAgentParams params;
        Vector3 position;
        // Index in the current crowd, or -1 when the agent is off the mesh. It means nothing once
        // that crowd is gone, which is why DropMesh resets it.
        int crowd = -1;
        bool hasPath = false;
        Vector3 destination;
        NavPathStatus status = NavPathStatus::Invalid;
        bool truncated = false;  // the search ran out of room: plan again on arrival
        bool stopped = false;
        // Holds the agent at speed 0 at the end of its path while the path itself is kept.
        bool arrived = false;
        // The speed last handed to the crowd. Sanitised speeds are never negative, so -1 differs
        // from any wanted speed and makes ApplySpeed send the parameters.
        float appliedSpeed = -1;
    };
    struct Obstacle {
        Vector3 position;
        float radius = 0.5f, height = 2.f;
        int crowd = -1;
    };

    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    // Left at Detour's defaults, which accept a polygon when it has at least one flag set. Build
    // gives walkable polygons flag 1 for this reason.
    dtQueryFilter filter;
    int polygons = 0;

    SlotTable<Agent> agents;
    SlotTable<Obstacle> obstacles;
    int agentCount = 0;
    int pathSearches = 0;

    // Scratch space that const queries write as well, hence mutable. The next search overwrites
    // it, so results must be copied out first.
    mutable dtPolyRef pathBuf[kMaxPath];
    mutable float cornerBuf[kMaxCorners * 3];

    // Answers 0 when there is no mesh, the point is not finite or nothing lies in the box; onMesh
    // is written on success only, so callers must test the reference before using it.
    dtPolyRef Nearest(Vector3 p, Vector3 halfExtents, Vector3& onMesh) const {
        if (!query || !Finite(p)) return 0;
        float c[3], ext[3], out[3];
        Put(c, p);
        Put(ext, halfExtents);
        dtPolyRef ref = 0;
        // Detour reports success with a zero reference when it finds no polygon, so both cases are
        // tested.
        if (dtStatusFailed(query->findNearestPoly(c, ext, &filter, &ref, out)) || ref == 0) return 0;
        // Detour picks polygons whose bounds meet the box; the point itself may still lie outside it.
        Vector3 d = V(out) - p;
        // With half extents (2, 4, 2), a nearest point 2.5 away in x is refused although its
        // polygon's bounds touch the box.
        if (std::fabs(d.x) > halfExtents.x || std::fabs(d.y) > halfExtents.y ||
            std::fabs(d.z) > halfExtents.z)
            return 0;
        onMesh = V(out);
        return ref;
    }
    // How far from the mesh an agent may stand and still be snapped onto it. Radius 0.5 and height
    // 2 give (1, 2, 1); radius 1.5 and height 3 give (3, 3, 3).
    static Vector3 PlacementExtents(const NavAgentParams& p) {
        float h = std::max(1.f, p.radius * 2);
        return {h, std::max(2.f, p.height), h};
    }

    // The speed limit comes from appliedSpeed, not from params.speed, so a caller sets
    // appliedSpeed first, as Place and ApplySpeed do.
    dtCrowdAgentParams CrowdParams(const Agent& a) const {
        dtCrowdAgentParams p{};
        p.radius = a.params.radius;
        p.height = a.params.height;
        p.maxAcceleration = a.params.acceleration;
        p.maxSpeed = a.appliedSpeed;
        // Both ranges grow with the agent: radius 0.5 looks for neighbours within 6 units and
        // shortens its path within 15.
        p.collisionQueryRange = a.params.radius * 12;
        p.pathOptimizationRange = a.params.radius * 30;
        p.separationWeight = a.params.avoidance ? 2.f : 0.f;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
        if (a.params.avoidance) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.obstacleAvoidanceType = kAvoidanceQuality;
        return p;
    }
    // Speed the crowd may use: none while stopped or arrived.
    void ApplySpeed(Agent& a) {
        float want = (a.stopped || a.arrived) ? 0.f : a.params.speed;
        // Update calls this for agents with a path on each step, so an unchanged speed ends here
        // without touching the crowd.
        if (a.crowd < 0 || want == a.appliedSpeed) return;
        a.appliedSpeed = want;
        dtCrowdAgentParams p = CrowdParams(a);
        crowd->updateAgentParameters(a.crowd, &p);
    }
    // A speed limit of 0 alone would let the crowd brake the agent at its acceleration limit, and
    // it would glide on; clearing the velocities stops it at once.
    void Halt(Agent& a) {
        if (a.crowd < 0) return;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowd);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }

    void Unplace(Agent& a) {
        if (a.crowd >= 0 && crowd) crowd->removeAgent(a.crowd);
        a.crowd = -1;
    }
    // Snaps the agent to the mesh near pos, adding it to the crowd if needed, or takes it out when
    // no mesh is near. The path is dropped before anything can fail, so a false result also means
    // no path. The stopped flag survives.
    bool Place(Agent& a, Vector3 pos) {
        a.hasPath = false;
        a.arrived = false;
        a.status = NavPathStatus::Invalid;
        Vector3 nearest;
        dtPolyRef ref = crowd ? Nearest(pos, PlacementExtents(a.params), nearest) : 0;
        if (!ref) {
            Unplace(a);
            a.position = pos;
            return false;
        }
        if (a.crowd < 0) {
            // Must be set before CrowdParams reads it on the next line.
            a.appliedSpeed = (a.stopped ? 0.f : a.params.speed);
            dtCrowdAgentParams p = CrowdParams(a);
            float at[3];
            Put(at, nearest);
            a.crowd = crowd->addAgent(at, &p);
            // Agents and obstacles draw from the same maxAgents slots, so many obstacles can also
            // bring this about.
            if (a.crowd < 0) {
                Debug::LogError("NavMeshWorld: the crowd is full (" + std::to_string(settings.maxAgents) +
                                "); the agent stays off the mesh");
                a.position = pos;
                return false;
            }
        }
        // An agent already in the crowd keeps its slot and is moved by hand, so what belonged to
        // the old place is cleared: corridor, boundary, neighbours and corners. A new agent goes
        // through this too, because addAgent runs its own polygon search and may settle on another
        // polygon than ref.
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowd);
        float at[3];
        Put(at, nearest);
        ag->corridor.reset(ref, at);
        ag->boundary.reset();
        ag->partial = false;
        ag->topologyOptTime = 0;
        ag->targetReplanTime = 0;
        ag->nneis = 0;
        ag->ncorners = 0;
        ag->desiredSpeed = 0;
        dtVcopy(ag->npos, at);
        // addAgent leaves the state invalid when its own search finds nothing, and the crowd would
        // then not move the agent.
        ag->state = DT_CROWDAGENT_STATE_WALKING;
        crowd->resetMoveTarget(a.crowd);
        Halt(a);
        a.position = nearest;
        // An agent that had arrived was held at speed 0; with arrived cleared above, this restores
        // its normal speed.
        ApplySpeed(a);
        return true;
    }

    // Searches a path to target and installs it as the agent's corridor. The agent must be in the
    // crowd, which SetDestination and Update check first. Failures return before the agent is
    // changed, so an old path stays in use.
    bool Plan(Agent& a, Vector3 target) {
        dtCrowdAgent* ag = crowd->getEditableAgent(a.crowd);
        Vector3 end;
        // An agent of height 3 searches 6 units up and down; below height 2 the floor of 4
        // applies.
        Vector3 ext{kDestinationSearch, std::max(4.f, a.params.height * 2), kDestinationSearch};
        dtPolyRef endRef = Nearest(target, ext, end);
        if (!endRef) return false;
        // The corridor already knows the polygon under the agent, so no search is needed, and on
        // overlapping floors the wrong level cannot be picked.
        dtPolyRef startRef = ag->corridor.getFirstPoly();
        float start[3], endPos[3];
        dtVcopy(start, ag->npos);
        Put(endPos, end);
        int n = 0;
        ++pathSearches;
        dtStatus st = query->findPath(startRef, endRef, start, endPos, &filter, pathBuf, &n, kMaxPath);
        if (dtStatusFailed(st) || n == 0) return false;
        // When the goal cannot be reached, Detour still succeeds and returns the path that gets
        // closest, so the last polygon is the evidence.
        bool partial = pathBuf[n - 1] != endRef;
        if (partial) {
            float clamped[3];
            // Moves the end onto the last polygon reached; otherwise the corridor's target would
            // lie outside its own polygons.
            if (dtStatusSucceed(query->closestPointOnPoly(pathBuf[n - 1], endPos, clamped, nullptr)))
                dtVcopy(endPos, clamped);
        }
        // setCorridor replaces the target and the polygon list but not the start position, so
        // reset has to come first.
        ag->corridor.reset(startRef, start);
        ag->corridor.setCorridor(endPos, pathBuf, n);
        ag->boundary.reset();
        ag->partial = partial;
        ag->targetRef = pathBuf[n - 1];
        dtVcopy(ag->targetPos, endPos);
        // Tells the crowd that the move request is already answered. With a requesting state it
        // would queue a search of its own.
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0;
        ag->targetPathqRef = DT_PATHQ_INVALID;
        a.hasPath = true;
        // Keeps the point as it was asked for, not the snapped end, so that SetDestination can
        // recognise a repeat and Update can plan toward the real goal again.
        a.destination = target;
        a.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
        // An unreachable goal is partial too, but planning again would not help there. A route of
        // 300 polygons fills the buffer with 256 and is truncated; a dead end after 40 polygons is
        // merely partial.
        a.truncated = partial && (dtStatusDetail(st, DT_BUFFER_TOO_SMALL) || n == kMaxPath);
        a.arrived = false;
        ApplySpeed(a);
        return true;
    }

    // Length of the walk along the corridor's corners: an agent at (0, 0) with corners (0, 0), (3,
    // 0) and (3, 4) has 0 + 3 + 4 = 7 left. Without a path or a crowd slot the answer is 0.
    float Remaining(const Agent& a) const {
        if (!a.hasPath || a.crowd < 0) return 0;
        const dtCrowdAgent* ag = crowd->getAgent(a.crowd);
        int count = 0;
        const float* target = ag->corridor.getTarget();
        // If no corners can be found, the straight distance to the target stands in.
        if (dtStatusFailed(query->findStraightPath(ag->npos, target, ag->corridor.getPath(),
                                                   ag->corridor.getPathCount(), cornerBuf, nullptr, nullptr,
                                                   &count, kMaxCorners)) ||
            count == 0)
            return dtVdist(ag->npos, target);
        float sum = dtVdist(ag->npos, cornerBuf);
        for (int i = 1; i < count; ++i)
            sum += dtVdist(cornerBuf + 3 * (i - 1), cornerBuf + 3 * i);
        return sum;
    }

    void PlaceObstacle(Obstacle& o) {
        // Without a mesh the record simply waits; Build places it later.
        if (!crowd) return;
        if (o.crowd < 0) {
            // Zeroed, so maximum speed and acceleration are 0 and the member cannot speed up by
            // itself.
            dtCrowdAgentParams p{};
            p.radius = o.radius;
            p.height = o.height;
            p.collisionQueryRange = o.radius;
            p.pathOptimizationRange = o.radius;
            float at[3];
            Put(at, o.position);
            o.crowd = crowd->addAgent(at, &p);
            if (o.crowd < 0) {
                Debug::LogError("NavMeshWorld: the crowd is full; an obstacle is left out");
                return;
            }
        } else {
            // Starts from the current parameters, so that just the size changes.
            dtCrowdAgentParams p = crowd->getAgent(o.crowd)->params;
            p.radius = o.radius;
            p.height = o.height;
            crowd->updateAgentParameters(o.crowd, &p);
        }
        // Invalid state: the crowd neither steers nor pushes it, but walkers still see it as a neighbour.
        dtCrowdAgent* ag = crowd->getEditableAgent(o.crowd);
        ag->state = DT_CROWDAGENT_STATE_INVALID;
        // Written directly because addAgent snaps the point to the mesh and updateAgentParameters
        // does not move anything, while an obstacle must stand exactly where it was put.
        Put(ag->npos, o.position);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
    }

    // The records keep their positions so that Build can place them again, but their crowd indices
    // die with the crowd. The crowd and the query hold pointers to the mesh, so the mesh is freed
    // last.
    void DropMesh() {
        agents.ForEach([](Agent& a) {
            a.crowd = -1;
            a.hasPath = false;
        });
        obstacles.ForEach([](Obstacle& o) { o.crowd = -1; });
        crowd.reset();
        query.reset();
        mesh.reset();
        polygons = 0;
    }
};

NavMeshWorld::NavMeshWorld() : m_impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because destroying the unique_ptr needs the full type.
NavMeshWorld::~NavMeshWorld() = default;

namespace {

// Frees every Recast intermediate on all paths out of Build.
struct RecastScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // A pointer stays null until its step has run, and Recast's free functions accept null, so an
    // early return needs no special care.
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// Returns false so that Build can report and leave in one statement. The message holds at any
// step, since Build drops the old mesh before it does anything else.
bool Fail(const std::string& why) {
    Debug::LogError("NavMeshWorld.Build: " + why + "; there is no navigation mesh");
    return false;
}

}  // namespace

// Runs in a fixed order: clean the settings, check the triangles, rasterise, filter, erode, cut
// out obstacles, form regions, contours and polygons, then hand the result to Detour. After a
// failure HasMesh is false, and agents stay recorded at their last positions, off the mesh.
bool NavMeshWorld::Build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settingsIn) {
    Impl& m = *m_impl;
    m.DropMesh();
    NavMeshBuildSettings s = settingsIn;
    // Both cell sizes are divisors further down, so zero must not get through. The agent radius
    // may be 0.
    s.cellSize = Positive(s.cellSize, 0.2f);
    s.cellHeight = Positive(s.cellHeight, 0.1f);
    s.agentRadius = std::isfinite(s.agentRadius) ? std::max(s.agentRadius, 0.f) : 0.5f;
    s.agentHeight = Positive(s.agentHeight, 2.f);
    s.agentMaxClimb = std::isfinite(s.agentMaxClimb) ? std::max(s.agentMaxClimb, 0.f) : 0.4f;
    s.maxAgents = std::clamp(s.maxAgents, 1, 65535);
    s.maxAgentRadius = Positive(s.maxAgentRadius, 2.f);
    m.settings = s;

    // Validate the soup: whole triangles with indices in range and finite corners.
    std::vector<float> verts;
    verts.reserve(input.vertices.size() * 3);
    for (const Vector3& v : input.vertices) {
        // One bad vertex ends the build even if no triangle uses it, because the bounds are
        // computed over the whole list.
        if (!Finite(v)) return Fail("a ground vertex is not finite");
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    std::vector<int> tris;
    int skipped = 0;
    const int nv = int(input.vertices.size());
    // Stops before an incomplete triple: 7 indices give two triangles, and the leftover is counted
    // as one skipped below.
    for (size_t i = 0; i + 2 < input.indices.size(); i += 3) {
        int a = input.indices[i], b = input.indices[i + 1], c = input.indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= nv || b >= nv || c >= nv) {
            ++skipped;
            continue;
        }
        // Recast takes a triangle as walkable when its winding's normal points up; content winds either way.
        Vector3 A = input.vertices[a], B = input.vertices[b], C = input.vertices[c];
        // The y part of (B - A) x (C - A). For A (0, 0, 0), B (1, 0, 0), C (0, 0, 1) it is 0 * 0 -
        // 1 * 1 = -1, so the triangle is stored as A, C, B.
        float ny = (B.z - A.z) * (C.x - A.x) - (B.x - A.x) * (C.z - A.z);
        if (ny >= 0)
            tris.insert(tris.end(), {a, b, c});
        else
            tris.insert(tris.end(), {a, c, b});
    }
    if (input.indices.size() % 3 != 0) ++skipped;
    if (skipped > 0)
        Debug::LogWarning("NavMeshWorld.Build: " + std::to_string(skipped) +
                          " bad triangle(s) were left out");
    if (tris.empty()) return Fail("the ground has no triangles");
    const int nt = int(tris.size() / 3);

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Each rounding goes to the strict side. With cells 0.25 high, a height of 1.9 needs 8 cells
    // and a climb of 0.6 allows 2; with cells 0.2 wide, a radius of 0.5 keeps 3 cells clear.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The setting is the side of a square in cells and Recast wants an area, so 8 becomes 64.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // 0 turns height sampling off. Otherwise the setting counts cells and is turned into world
    // units: 6 with cells of 0.2 gives 1.2.
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0 : cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += s.agentHeight;  // room above the ground for the walkable-height test
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Multiplied as long long so the product cannot overflow an int. At cell size 0.2, ground
    // 1,000 units square is 25 million cells and passes; 1,300 units square is 42.25 million and
    // is refused.
    if (cfg.width <= 0 || cfg.height <= 0 || (long long)cfg.width * cfg.height > kMaxCells)
        return Fail("the ground is " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                    " cells, outside what one mesh holds");

    // False switches off Recast's own logging and timers; failures are reported through Fail.
    rcContext ctx(false);
    RecastScratch r;
    r.solid = rcAllocHeightfield();
    if (!r.solid ||
        !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Fail("out of memory for the heightfield");
    // 0 is Recast's null area. The next call raises just the triangles within the slope limit, so
    // steep ones stay unwalkable.
    std::vector<unsigned char> areas(nt, 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *r.solid,
                              cfg.walkableClimb))
        return Fail("the ground could not be rasterised");
    // This filter makes low steps walkable again and would undo the ledge filter's work if it ran
    // after it, so it comes first.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *r.solid);

    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
        return Fail("the compact heightfield could not be built");
    // Pulls the walkable area back from walls and edges by the agent's radius, so that an agent
    // whose centre follows the border still fits.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.chf)) return Fail("erosion failed");

    // Baked obstacles, widened by the agent radius because erosion ran before them.
    for (const NavBakedObstacle& o : input.obstacles) {
        if (!Finite(o.center)) continue;
        if (o.shape == NavBakedObstacle::Shape::Cylinder) {
            // A bad radius becomes 0 and the obstacle is skipped. A bad height also becomes 0, but
            // the climb margin below still leaves a band to cut.
            float radius = Positive(o.radius, 0.f), height = Positive(o.height, 0.f);
            if (radius <= 0) continue;
            // The climb is added below and above so that ground near the ends is caught. Centre y
            // 1, height 2 and climb 0.4 give a base of -0.4 and a height of 2.8, reaching up to
            // 2.4.
            float base[3] = {o.center.x, o.center.y - height * 0.5f - s.agentMaxClimb, o.center.z};
            rcMarkCylinderArea(&ctx, base, radius + s.agentRadius, height + 2 * s.agentMaxClimb, RC_NULL_AREA,
                               *r.chf);
        } else {
            // fabs accepts negative extents. Only the horizontal sides grow by the agent radius;
            // the vertical margin is added in the marking call.
            Vector3 h{std::fabs(o.halfExtents.x) + s.agentRadius, std::fabs(o.halfExtents.y),
                      std::fabs(o.halfExtents.z) + s.agentRadius};
            if (!Finite(h)) continue;
            float yaw = std::isfinite(o.yaw) ? o.yaw * 3.14159265358979f / 180.f : 0.f;
            float c = std::cos(yaw), sn = std::sin(yaw);
            float poly[12];
            const float corners[4][2] = {{-h.x, -h.z}, {h.x, -h.z}, {h.x, h.z}, {-h.x, h.z}};
            for (int i = 0; i < 4; ++i) {
                // +z forward, y up, positive yaw turns +z toward +x.
                float lx = corners[i][0], lz = corners[i][1];
                // At yaw 90 the local corner (2, 1) lands at offset (1, -2).
                poly[i * 3 + 0] = o.center.x + lx * c + lz * sn;
                // Recast reads just x and z of the polygon; the vertical range comes from the two
                // heights passed below.
                poly[i * 3 + 1] = o.center.y;
                poly[i * 3 + 2] = o.center.z - lx * sn + lz * c;
            }
            rcMarkConvexPolyArea(&ctx, poly, 4, o.center.y - h.y - s.agentMaxClimb,
                                 o.center.y + h.y + s.agentMaxClimb, RC_NULL_AREA, *r.chf);
        }
    }

    // Region building needs this field. It measures distances to the borders of walkable areas, so
    // it has to follow the obstacle cuts.
    if (!rcBuildDistanceField(&ctx, *r.chf)) return Fail("the distance field could not be built");
    if (!rcBuildRegions(&ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("regions could not be built");
    r.cset = rcAllocContourSet();
    if (!r.cset || !rcBuildContours(&ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.cset))
        return Fail("contours could not be built");
    r.pmesh = rcAllocPolyMesh();
    if (!r.pmesh || !rcBuildPolyMesh(&ctx, *r.cset, cfg.maxVertsPerPoly, *r.pmesh))
        return Fail("polygons could not be built");
    r.dmesh = rcAllocPolyMeshDetail();
    if (!r.dmesh || !rcBuildPolyMeshDetail(&ctx, *r.pmesh, *r.chf, cfg.detailSampleDist,
                                           cfg.detailSampleMaxError, *r.dmesh))
        return Fail("the detail mesh could not be built");
    if (r.pmesh->npolys == 0) return Fail("nothing on the ground is walkable");
    // Detour stores vertex indices in 16 bits and would refuse such a mesh later with a less
    // telling message.
    if (r.pmesh->nverts >= 0xffff) return Fail("the mesh has too many vertices for one tile");
    // The query filter skips polygons without flags, so without this loop no search would find any
    // ground.
    for (int i = 0; i < r.pmesh->npolys; ++i)
        r.pmesh->flags[i] = r.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

    dtNavMeshCreateParams p{};
    p.verts = r.pmesh->verts;
    p.vertCount = r.pmesh->nverts;
    p.polys = r.pmesh->polys;
    p.polyAreas = r.pmesh->areas;
    p.polyFlags = r.pmesh->flags;
    p.polyCount = r.pmesh->npolys;
    p.nvp = r.pmesh->nvp;
    p.detailMeshes = r.dmesh->meshes;
    p.detailVerts = r.dmesh->verts;
    p.detailVertsCount = r.dmesh->nverts;
    p.detailTris = r.dmesh->tris;
    p.detailTriCount = r.dmesh->ntris;
    // These three are world units, unlike the cell counts of similar name in cfg.
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, r.pmesh->bmin);
    rcVcopy(p.bmax, r.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return Fail("Detour refused the mesh data");

    std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
    // With this flag the mesh takes ownership of data and frees it with the tile. That happens on
    // success only, so the failure branch frees it by hand.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return Fail("the mesh could not be initialised");
    }
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
    // The second argument caps the nodes of one search; a search that runs out still gives the
    // best path found so far.
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096)))
        return Fail("the query could not be initialised");
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd(dtAllocCrowd());
    if (!crowd || !crowd->init(s.maxAgents, s.maxAgentRadius, mesh.get()))
        return Fail("the crowd could not be initialised");
    // Avoidance presets: 0 low, 1 medium, 2 good, 3 high.
    dtObstacleAvoidanceParams ap = *crowd->getObstacleAvoidanceParams(0);
    // Read by column, one per preset: slot 1, the one agents use, gets 5 divisions, 2 rings and
    // depth 2.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        ap.velBias = 0.5f;
        ap.adaptiveDivs = divs[i];
        ap.adaptiveRings = rings[i];
        ap.adaptiveDepth = depth[i];
        crowd->setObstacleAvoidanceParams(i, &ap);
    }
    // Members are set only now that each step has succeeded. Moving the unique_ptrs does not move
    // the objects, so the mesh pointers inside the query and the crowd stay valid.
    m.polygons = r.pmesh->npolys;
    m.mesh = std::move(mesh);
    m.query = std::move(query);
    m.crowd = std::move(crowd);

    // Everyone stands again where they were, in handle order.
    m.agents.ForEach([&](Impl::Agent& a) { m.Place(a, a.position); });
    // Obstacles come after the agents, so when slots run short the agents are served first.
    m.obstacles.ForEach([&](Impl::Obstacle& o) { m.PlaceObstacle(o); });
    return true;
}

// Agents and obstacles stay registered and their handles stay valid; a later Build puts them back.
void NavMeshWorld::Clear() {
    m_impl->DropMesh();
}
bool NavMeshWorld::HasMesh() const {
    return m_impl->mesh != nullptr;
}
int NavMeshWorld::PolygonCount() const {
    return m_impl->polygons;
}

// The agent is recorded and gets a handle even when no mesh is near; IsOnNavMesh tells the
// difference. A position that is not finite is replaced by the origin.
NavAgentHandle NavMeshWorld::AddAgent(Vector3 position, const NavAgentParams& params) {
    Impl& m = *m_impl;
    uint32_t i = m.agents.Add();
    Impl::Agent& a = *m.agents.At(i);
    a.params = Sanitised(params);
    a.position = Finite(position) ? position : Vector3{};
    m.Place(a, a.position);
    ++m.agentCount;
    return {i, m.agents.Stamp(i)};
}

void NavMeshWorld::RemoveAgent(NavAgentHandle h) {
    Impl& m = *m_impl;
    Impl::Agent* a = m.agents.Get(h);
    if (!a) return;
    // Has to precede Remove, because the record holds the crowd index that needs freeing.
    m.Unplace(*a);
    m.agents.Remove(h.index);
    --m.agentCount;
}

bool NavMeshWorld::IsValid(NavAgentHandle h) const {
    return m_impl->agents.Get(h) != nullptr;
}

// Gives the sanitised values, not those passed in. The pointer leads into the agent's record, so
// do not keep it past the agent's removal.
const NavAgentParams* NavMeshWorld::GetParams(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a ? &a->params : nullptr;
}

void NavMeshWorld::SetParams(NavAgentHandle h, const NavAgentParams& params) {
    Impl& m = *m_impl;
    Impl::Agent* a = m.agents.Get(h);
    if (!a) return;
    // Off the mesh, storing is enough: Place reads the values when the agent gets on.
    a->params = Sanitised(params);
    if (a->crowd < 0) return;
    a->appliedSpeed = -1;  // force the crowd to take the new values
    m.ApplySpeed(*a);
}

bool NavMeshWorld::Warp(NavAgentHandle h, Vector3 position) {
    Impl::Agent* a = m_impl->agents.Get(h);
    if (!a) return false;
    if (!Finite(position)) {
        Debug::LogError("NavMeshWorld.Warp: the position is not finite");
        return false;
    }
    return m_impl->Place(*a, position);
}

bool NavMeshWorld::SetDestination(NavAgentHandle h, Vector3 target) {
    Impl& m = *m_impl;
    Impl::Agent* a = m.agents.Get(h);
    if (!a || a->crowd < 0 || !Finite(target)) return false;
    // Targets within 0.0001 units of the last request count as the same, so setting a destination
    // each frame costs no search. An agent that has already arrived also gets true.
    if (a->hasPath && (target - a->destination).SqrMagnitude() < 1e-8f) return true;
    return m.Plan(*a, target);
}

void NavMeshWorld::ResetPath(NavAgentHandle h) {
    Impl& m = *m_impl;
    Impl::Agent* a = m.agents.Get(h);
    if (!a) return;
    a->hasPath = false;
    a->arrived = false;
    a->status = NavPathStatus::Invalid;
    // The velocity is not cleared here as it is for a stop, so a moving agent brakes within its
    // acceleration.
    if (a->crowd >= 0) m.crowd->resetMoveTarget(a->crowd);
}

bool NavMeshWorld::HasPath(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a && a->hasPath;
}
NavPathStatus NavMeshWorld::PathStatus(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a && a->hasPath ? a->status : NavPathStatus::Invalid;
}
Vector3 NavMeshWorld::Destination(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a ? (a->hasPath ? a->destination : a->position) : Vector3{};
}
float NavMeshWorld::RemainingDistance(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a ? m_impl->Remaining(*a) : 0.f;
}

void NavMeshWorld::SetStopped(NavAgentHandle h, bool stopped) {
    Impl& m = *m_impl;
    Impl::Agent* a = m.agents.Get(h);
    if (!a || a->stopped == stopped) return;
    // Stored for agents off the mesh too, where Halt and ApplySpeed do nothing; Place honours it
    // later.
    a->stopped = stopped;
    if (stopped) m.Halt(*a);
    m.ApplySpeed(*a);
}
bool NavMeshWorld::IsStopped(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a && a->stopped;
}
bool NavMeshWorld::IsOnNavMesh(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a && a->crowd >= 0;
}
Vector3 NavMeshWorld::Position(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    return a ? a->position : Vector3{};
}
Vector3 NavMeshWorld::Velocity(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    if (!a || a->crowd < 0) return {};
    return V(m_impl->crowd->getAgent(a->crowd)->vel);
}
// Sets a starting velocity, not a lasting one: the next Update steers away from it within the
// agent's acceleration.
void NavMeshWorld::SetVelocity(NavAgentHandle h, Vector3 v) {
    Impl::Agent* a = m_impl->agents.Get(h);
    if (!a || a->crowd < 0 || !Finite(v)) return;
    dtCrowdAgent* ag = m_impl->crowd->getEditableAgent(a->crowd);
    Put(ag->vel, v);
    Put(ag->nvel, v);
}
Vector3 NavMeshWorld::SteeringTarget(NavAgentHandle h) const {
    Impl::Agent* a = m_impl->agents.Get(h);
    if (!a) return {};
    if (!a->hasPath || a->crowd < 0) return a->position;
    const dtCrowdAgent* ag = m_impl->crowd->getAgent(a->crowd);
    // Without corners from a crowd step, the end of the corridor stands in.
    return ag->ncorners > 0 ? V(ag->cornerVerts) : V(ag->corridor.getTarget());
}

NavObstacleHandle NavMeshWorld::AddObstacle(Vector3 position, float radius, float height) {
    Impl& m = *m_impl;
    uint32_t i = m.obstacles.Add();
    Impl::Obstacle& o = *m.obstacles.At(i);
    o.position = Finite(position) ? position : Vector3{};
    o.radius = Positive(radius, 0.01f);
    o.height = Positive(height, 2.f);
    m.PlaceObstacle(o);
    return {i, m.obstacles.Stamp(i)};
}

void NavMeshWorld::SetObstacle(NavObstacleHandle h, Vector3 position, float radius, float height) {
    Impl& m = *m_impl;
    Impl::Obstacle* o = m.obstacles.Get(h);
    // A position that is not finite leaves the obstacle as it was, size included.
    if (!o || !Finite(position)) return;
    o->position = position;
    o->radius = Positive(radius, 0.01f);
    o->height = Positive(height, 2.f);
    m.PlaceObstacle(*o);
}

void NavMeshWorld::RemoveObstacle(NavObstacleHandle h) {
    Impl& m = *m_impl;
    Impl::Obstacle* o = m.obstacles.Get(h);
    if (!o) return;
    if (o->crowd >= 0 && m.crowd) m.crowd->removeAgent(o->crowd);
    m.obstacles.Remove(h.index);
}

bool NavMeshWorld::IsValid(NavObstacleHandle h) const {
    return m_impl->obstacles.Get(h) != nullptr;
}

void NavMeshWorld::Update(float dt) {
    Impl& m = *m_impl;
    // Written as !(dt > 0) so that NaN is turned away along with zero and negatives.
    if (!m.crowd || !(dt > 0) || !std::isfinite(dt)) return;
    m.crowd->update(dt, nullptr);
    m.obstacles.ForEach([&](Impl::Obstacle& o) {  // they never move, whatever the crowd did
        if (o.crowd >= 0) m.PlaceObstacle(o);
    });
    m.agents.ForEach([&](Impl::Agent& a) {
        if (a.crowd < 0) return;
        // Copied before the path test, because agents without a path can still be pushed aside by
        // others.
        a.position = V(m.crowd->getAgent(a.crowd)->npos);
        if (!a.hasPath) return;
        // A stopping distance of 0 still arrives within 0.05; a distance of 2 arrives within 2.
        bool arrived = m.Remaining(a) <= std::max(a.params.stoppingDistance, kArrive);
        if (arrived && a.truncated && !a.stopped) {
            // A path longer than the corridor holds: plan on from here, unless that gains nothing.
            if (m.Plan(a, a.destination)) {
                // Plan has cleared arrived and restored the speed, so leaving here lets the agent
                // walk on without a halt.
                if (m.Remaining(a) > std::max(a.params.stoppingDistance, kArrive)) return;
                // The new path ends here as well; without this the search would run again on each
                // step.
                a.truncated = false;
            }
        }
        // Halts just on the step of arrival. The flag is worked out anew each time, so an agent
        // pushed away from its end gets its speed back and returns.
        if (arrived && !a.arrived) m.Halt(a);
        a.arrived = arrived;
        m.ApplySpeed(a);
    });
}

// Starts from the answer "blocked at from" and replaces it only after the ray has run, so a
// missing mesh, a start off the mesh or a failed query all count as blocked.
bool NavMeshWorld::Raycast(Vector3 from, Vector3 to, NavMeshHit& hit) const {
    const Impl& m = *m_impl;
    hit = {};
    hit.position = from;
    hit.hit = true;
    Vector3 start;
    dtPolyRef ref = m.Nearest(from, {2, 4, 2}, start);
    if (!ref || !Finite(to)) return true;
    float s[3], e[3], t = 0, n[3] = {0, 0, 0};
    Put(s, start);
    Put(e, to);
    int np = 0;
    if (dtStatusFailed(m.query->raycast(ref, s, e, &m.filter, &t, n, m.pathBuf, &np, kMaxPath))) return true;
    // Detour sets t to the largest float when the ray reaches its end, and to a fraction of the
    // way when it meets a wall.
    bool blocked = t <= 1.f;
    // From x 0 toward x 10 with t 0.3, the hit lies at x 3.
    Vector3 p = blocked ? start + (to - start) * t : to;
    if (np > 0) {
        float at[3], h = 0;
        Put(at, p);
        // The ray ignores height, so y is taken from the last polygon it crossed.
        if (dtStatusSucceed(m.query->getPolyHeight(m.pathBuf[np - 1], at, &h))) p.y = h;
    }
    hit.position = p;
    hit.normal = V(n);
    // Measured from the snapped start, not from the point passed in.
    hit.distance = (p - start).Magnitude();
    hit.hit = blocked;
    return blocked;
}

bool NavMeshWorld::SamplePosition(Vector3 position, float maxDistance, NavMeshHit& hit) const {
    hit = {};
    // The negated test also turns NaN away; a distance of 0 is allowed.
    if (!(maxDistance >= 0) || !std::isfinite(maxDistance)) return false;
    Vector3 p;
    if (!m_impl->Nearest(position, {maxDistance, maxDistance, maxDistance}, p)) return false;
    float d = (p - position).Magnitude();
    // The search used a box, whose corners reach further than the radius: with maxDistance 2, a
    // point offset by (2, 0, 2) is 2.83 away and is refused.
    if (d > maxDistance) return false;
    hit.position = p;
    hit.distance = d;
    hit.normal = {0, 1, 0};
    hit.hit = true;
    return true;
}

// Plans like Impl::Plan, but for two free points: no agent changes and the search is not counted.
// corners stays empty when the result is Invalid.
NavPathStatus NavMeshWorld::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
    const Impl& m = *m_impl;
    corners.clear();
    Vector3 s, e;
    dtPolyRef sr = m.Nearest(from, {2, 4, 2}, s);
    // The goal may lie up to 20 units off the mesh horizontally, the start just 2.
    dtPolyRef er = m.Nearest(to, {kDestinationSearch, 4, kDestinationSearch}, e);
    if (!sr || !er) return NavPathStatus::Invalid;
    float sp[3], ep[3];
    Put(sp, s);
    Put(ep, e);
    int n = 0;
    if (dtStatusFailed(m.query->findPath(sr, er, sp, ep, &m.filter, m.pathBuf, &n, kMaxPath)) || n == 0)
        return NavPathStatus::Invalid;
    bool partial = m.pathBuf[n - 1] != er;
    if (partial) {
        float c[3];
        // A partial path ends at the point of its last polygon nearest to the goal.
        if (dtStatusSucceed(m.query->closestPointOnPoly(m.pathBuf[n - 1], ep, c, nullptr))) dtVcopy(ep, c);
    }
    int count = 0;
    // The corners include the start as the first entry and the path's end as the last.
    if (dtStatusFailed(m.query->findStraightPath(sp, ep, m.pathBuf, n, m.cornerBuf, nullptr, nullptr, &count,
                                                 kMaxCorners)))
        return NavPathStatus::Invalid;
    for (int i = 0; i < count; ++i)
        corners.push_back(V(m.cornerBuf + 3 * i));
    return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

// Counts the searches begun by Plan, failed ones included; a repeated destination adds nothing.
int NavMeshWorld::PathSearchCount() const {
    return m_impl->pathSearches;
}
// Includes agents that are off the mesh, but not obstacles, although both take crowd slots.
int NavMeshWorld::AgentCount() const {
    return m_impl->agentCount;
}

}  // namespace engine
