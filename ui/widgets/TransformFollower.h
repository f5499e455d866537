// An object that takes a fixed pose relative to another while it stays in its own hierarchy.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Pelk {

/// After each frame's update, while `TargetTransform` is set: the target's pose combined with the stored
/// local pose becomes the object's world pose; it stays under the parent it had at its creation.
class TransformFollower : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Pelk.TransformFollower";

    engine::Ref<engine::Transform> TargetTransform;
    engine::Vector3 localPosition;
    /// Degrees.
    engine::Vector3 localEulerAngles;
    engine::Vector3 localScale{1, 1, 1};

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Ref<engine::Transform> parent_;
};

}  // namespace Pelk
