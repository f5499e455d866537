#pragma once

#include "engine/physics2d/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
public:
    /// Full size in local units. Default (1, 1).
    Vector2 size() const { return m_size; }
    void SetSize(Vector2 s);

protected:
    void FillShape(ColliderDesc2D& desc) const override;

private:
    Vector2 m_size{1, 1};
};

}  // namespace engine
