/*
 * Takes on the target's pose by becoming its child for a moment: the local values are set there,
 * then the return to the parent remembered in Awake keeps the world pose.
 */
#include "ui/widgets/TransformFollower.h"

#include "engine/core/Transform.h"

namespace Pelk {

void TransformFollower::Awake() {
    parent_ = transform()->parent();
}

void TransformFollower::LateUpdate() {
    engine::Transform* target = TargetTransform.Get();
    if (!target) return;
    engine::Transform* self = transform();
    self->SetParent(target, true);
    self->SetLocalPosition(localPosition);
    self->SetLocalEulerAngles(localEulerAngles);
    self->SetLocalScale(localScale);
    self->SetParent(parent_.Get(), true);
}

}  // namespace Pelk
