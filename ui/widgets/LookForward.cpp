/*
 * Turns an object about z towards or away from its target, using only their current positions.
 */
#include "ui/widgets/LookForward.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Pelk {

void LookForward::Update() {
    const engine::Transform* to = target.Get();
    if (!to) return;
    const engine::Vector3 a = transform()->position(), b = to->position();
    // Negating both differences turns the direction by half a circle.
    const float s = forward ? 1.f : -1.f;
    // Measured from +y towards +x.
    const float angle = std::atan2((b.x - a.x) * s, (b.y - a.y) * s);
    // A target straight along +x gives atan2(1, 0), 90 degrees, hence a z of -90, which carries +y
    // onto +x.
    transform()->SetRotation(engine::Quaternion::Euler({0, 0, -angle * 57.29578f}));
}

}  // namespace Pelk
