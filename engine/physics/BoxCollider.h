#pragma once

#include "engine/physics/Collider.h"

namespace engine {

/// A box in the object's local space; its size scales with the object.
class BoxCollider final : public Collider {
public:
    Vector3 center() const { return m_center; }
    void SetCenter(Vector3 c);
    /// Full edge lengths, local units. Default (1, 1, 1).
    Vector3 size() const { return m_size; }
    void SetSize(Vector3 s);

protected:
    void FillShape(ColliderDesc& desc) const override;

private:
    Vector3 m_center;
    Vector3 m_size{1, 1, 1};
};

}  // namespace engine
