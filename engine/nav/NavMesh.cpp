/*
 * Forwards static navigation calls to the current NavSystem and its mesh world, and answers with a
 * failure value when no system exists.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavSystem.h"

namespace engine {

bool NavMesh::Raycast(Vector3 sourcePosition, Vector3 targetPosition, NavMeshHit& hit, int) {
    NavSystem* s = NavSystem::Get();
    // Without a system the ray counts as blocked at its start, as the world answers when the start
    // is off the mesh.
    if (!s) {
        hit = {};
        hit.position = sourcePosition;
        hit.hit = true;
        return true;
    }
    return s->world().Raycast(sourcePosition, targetPosition, hit);
}

bool NavMesh::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance, int) {
    NavSystem* s = NavSystem::Get();
    hit = {};
    return s && s->world().SamplePosition(sourcePosition, maxDistance, hit);
}

NavPathStatus NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners, int) {
    NavSystem* s = NavSystem::Get();
    // Cleared before the system check, so a failed call leaves no stale corners.
    corners.clear();
    return s ? s->world().CalculatePath(from, to, corners) : NavPathStatus::Invalid;
}

bool NavMesh::BuildFromLoadedScenes() {
    NavSystem* s = NavSystem::Get();
    return s && s->BuildFromLoadedScenes();
}

void NavMesh::SetBuildSettings(const NavMeshBuildSettings& settings) {
    if (NavSystem* s = NavSystem::Get()) s->settings = settings;
}

}  // namespace engine
