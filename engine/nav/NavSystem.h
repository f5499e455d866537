// The player's navigation service: owns the mesh, builds it when a scene with ground loads, and moves the
// agents in the frame's animation step (after Update and the routines).
#pragma once

#include <set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameSystem.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;
class Scene;

class NavSystem final : public FrameSystem {
public:
    NavSystem();
    ~NavSystem() override;

    /// The current player's system, made on first use; null when no player exists.
    static NavSystem* Get();

    int Order() const override { return 50; }  // before the clip players
    void OnFrameBegin() override;
    void OnAnimationStep(float deltaTime) override;
    void OnSceneLoaded(Scene& scene) override;

    NavMeshWorld& world() { return m_world; }
    NavMeshBuildSettings settings;

    /// Builds from every loaded scene: box colliders on the "Ground" layer or under a NavMeshSource, and
    /// carving obstacles. With no ground the mesh is cleared. Answers whether a mesh exists after.
    bool BuildFromLoadedScenes();

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    bool SceneHasSources(const Scene& scene) const;

    NavMeshWorld m_world;
    std::vector<NavMeshAgent*> m_agents;
    std::vector<NavMeshAgent*> m_agentWalk;  // OnAnimationStep's copy of m_agents
    std::vector<NavMeshObstacle*> m_obstacles;
    std::set<const Scene*> m_sourceScenes;
    EventToken m_unloaded = 0;
    bool m_rebuildPending = false;
};

}  // namespace engine
