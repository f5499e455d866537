// Something agents must go around. A carving obstacle present when the mesh is built is cut out of it; any
// other is a cylinder that agents steer around, following its object.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshWorld.h"

namespace engine {

class NavSystem;

class NavMeshObstacle final : public Behaviour {
public:
    ~NavMeshObstacle() override;

    /// Local units, scaled by the larger horizontal scale. Default 0.5.
    float radius() const { return m_radius; }
    void SetRadius(float r);
    /// Default 2.
    float height() const { return m_height; }
    void SetHeight(float h);
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c);
    /// Baked into the mesh at build time instead of being steered around. Default false.
    bool carving() const { return m_carving; }
    void SetCarving(bool c);

    /// The cylinder in world space (bottom-to-top centre, radius, height).
    NavBakedObstacle WorldShape() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnRemoved() override;

private:
    friend class NavSystem;
    void Place();
    void Release();
    void Push();

    NavSystem* m_system = nullptr;
    NavObstacleHandle m_handle;
    float m_radius = 0.5f;
    float m_height = 2.f;
    Vector3 m_center;
    bool m_carving = false;
    NavBakedObstacle m_placed;
};

}  // namespace engine
