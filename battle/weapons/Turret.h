// The turret parts that guns and beams share: a part that yaws (optional), a part that pitches (or turns
// freely without a base) and the muzzles under them, found by name the way templates lay them out.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"

namespace engine {
class Transform;
}

namespace Battle {

class Turret {
public:
    /// Turns the turret toward `look` by at most `step` degrees on each part: the base about the vertical
    /// axis, the gun about its own x axis; without a base the gun turns freely. True when the gun is within
    /// `tolerance` degrees of `look`.
    static bool Turn(engine::Transform* base, engine::Transform& gun, engine::Quaternion look, float step,
                     float tolerance);
    /// Below `parent`: base "Rotate", gun "Pitch" (each kept when not found) and every "muzzle", in
    /// hierarchy order.
    static void Find(engine::Transform& parent, engine::Ref<engine::Transform>& base,
                     engine::Ref<engine::Transform>& gun,
                     std::vector<engine::Ref<engine::Transform>>& muzzles);
};

}  // namespace Battle
