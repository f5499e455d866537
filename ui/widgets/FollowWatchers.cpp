/*
 * Each handler writes the new value straight into a field of the component that RequireTarget
 * returns; nothing moves here, and LookForward, for one, reads its field in Update.
 */
#include "ui/widgets/FollowWatchers.h"

#include "engine/core/Transform.h"

namespace Pelk {

void UIFollowTargetWatcher::OnValueChanged(engine::Transform* value) {
    RequireTarget("UIFollowTargetWatcher").target = value;
}

void UIFollowVectorWatcher::OnValueChanged(engine::Vector3 value) {
    RequireTarget("UIFollowVectorWatcher").target = value;
}

void LookForwardWatcher::OnValueChanged(bool value) {
    RequireTarget("LookForwardWatcher").forward = value;
}

}  // namespace Pelk
