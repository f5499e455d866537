#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A capsule along one local axis: a cylinder with hemispherical caps.
class CapsuleCollider final : public Collider {
public:
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c);
    /// Local units. Default 0.5.
    float radius() const { return m_radius; }
    void SetRadius(float r);
    /// End to end, caps included; never less than twice the radius. Default 2.
    float height() const { return m_height; }
    void SetHeight(float h);
    /// Axis: 0 x, 1 y (default), 2 z. Other values are refused.
    int direction() const { return m_direction; }
    void SetDirection(int d);

protected:
    void FillShape(ColliderDesc& desc) const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
    float m_height = 2.f;
    int m_direction = 1;
};

}  // namespace engine
