// The static face of navigation for game code: mesh queries against the current player's mesh.
#pragma once

#include <vector>

#include "engine/nav/NavMeshWorld.h"

namespace engine {

class NavMesh {
public:
    /// Every area (the mesh has one walkable area; masks are accepted for the callers' sake).
    static constexpr int AllAreas = -1;

    /// Traces along the mesh from source toward target: true when an edge blocks the way, and where.
    static bool Raycast(Vector3 sourcePosition, Vector3 targetPosition, NavMeshHit& hit,
                        int areaMask = AllAreas);
    /// The nearest mesh point within maxDistance.
    static bool SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask = AllAreas);
    static NavPathStatus CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners,
                                       int areaMask = AllAreas);
    /// Builds again from the loaded scenes (scene loads do this by themselves).
    static bool BuildFromLoadedScenes();
    static void SetBuildSettings(const NavMeshBuildSettings& settings);
};

}  // namespace engine
