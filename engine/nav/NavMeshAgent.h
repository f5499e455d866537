// A game object that walks the navigation mesh. While enabled it moves its object along its path (and turns
// it toward where it goes) after each frame's Update; moving the object by hand teleports the agent.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

class NavSystem;

class NavMeshAgent final : public Behaviour {
public:
    ~NavMeshAgent() override;

    /// Plans a path at once (remainingDistance is valid on return); the same destination again keeps the
    /// path. False when the agent is disabled or off the mesh, or nothing near the target is walkable.
    bool SetDestination(Vector3 target);
    /// The requested destination; the agent's position without a path.
    Vector3 destination() const;
    /// Places the agent on the mesh at the nearest point and clears its path. Off the mesh it stands at the
    /// point, isOnNavMesh turns false and false is answered.
    bool Warp(Vector3 position);
    void ResetPath();
    /// A stopped agent keeps its path and halts at once; clearing resumes along it.
    bool isStopped() const;
    void SetIsStopped(bool stopped);
    /// Along the path to its end; 0 without one.
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const { return false; }  ///< paths are planned at once
    NavPathStatus pathStatus() const;
    bool isOnNavMesh() const;
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 steeringTarget() const;

    /// Units per second. Default 3.5.
    float speed() const { return m_params.speed; }
    void SetSpeed(float s);
    /// Units per second squared. Default 8.
    float acceleration() const { return m_params.acceleration; }
    void SetAcceleration(float a);
    /// Degrees per second the object turns toward its movement. Default 120.
    float angularSpeed() const { return m_angularSpeed; }
    void SetAngularSpeed(float d) { m_angularSpeed = d; }
    /// The agent halts once this close to the end of its path. Default 0.
    float stoppingDistance() const { return m_params.stoppingDistance; }
    void SetStoppingDistance(float d);
    /// Default 0.5.
    float radius() const { return m_params.radius; }
    void SetRadius(float r);
    /// Default 2.
    float height() const { return m_params.height; }
    void SetHeight(float h);
    /// Steer around other agents and obstacles. Default true.
    bool avoidance() const { return m_params.avoidance; }
    void SetAvoidance(bool a);
    /// Whether the agent moves and turns its object. Default true for both.
    bool updatePosition = true;
    bool updateRotation = true;

    NavAgentHandle handle() const { return m_handle; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnRemoved() override;

private:
    friend class NavSystem;
    void ApplyParams();
    void Release();
    /// Before the step: a hand-moved object teleports the agent (keeping its destination).
    void Push();
    /// After the step: the object follows the agent.
    void Pull(float dt);

    NavSystem* m_system = nullptr;
    NavAgentHandle m_handle;
    NavAgentParams m_params;
    float m_angularSpeed = 120;
    Vector3 m_written;
};

}  // namespace engine
