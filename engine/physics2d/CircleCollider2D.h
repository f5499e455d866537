#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
public:
    /// Local units, scaled by the larger of the object's x and y scale. Default 0.5.
    float radius() const { return m_radius; }
    void SetRadius(float r);

protected:
    void FillShape(ColliderDesc2D& desc) const override;

private:
    float m_radius = 0.5f;
};

}  // namespace engine
