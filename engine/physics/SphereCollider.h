#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A sphere in the object's local space; its radius scales with the object's largest scale axis.
class SphereCollider final : public Collider {
public:
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c);
    /// Local units. Default 0.5.
    float radius() const { return m_radius; }
    void SetRadius(float r);

protected:
    void FillShape(ColliderDesc& desc) const override;

private:
    Vector3 m_center;
    float m_radius = 0.5f;
};

}  // namespace engine
