// The turret parts that guns and beams share: a part that yaws (optional), a part that pitches (or turns
// freely without a base) and the muzzles under them, found by name the way templates lay them out.
#pragma once

#include <vector>

#include "battle/weapons/Weapon.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Battle {

class Turret {
public:
    /// Turns the turret toward `look` by at most `step` degrees on each part: the base about the vertical
    /// axis, the gun about its own x axis; without a base the gun turns freely. True when the gun is within
    /// `tolerance` degrees of `look`.
    static bool Turn(engine::Transform* base, engine::Transform& gun, engine::Quaternion look, float step,
                     float tolerance);
    /// A weapon's turret aim: one frame's turn at its aimRotateSpeed toward the look direction that
    /// `direction` answers for the gun's position, within the weapon's aimDir. Without a gun it counts as
    /// aimed (written once).
    template <class Direction>
    static bool Aim(Weapon& w, engine::Transform* base, engine::Transform* gun, Direction direction) {
        if (!gun) {
            w.WarnOnce(Weapon::kWarnNoTurret, "has no turret gun (towerGun): it counts as aimed");
            return true;
        }
        return Turn(base, *gun, engine::Quaternion::LookRotation(direction(gun->position())), Step(w),
                    w.aimDir);
    }
    /// The degrees a turret turns in this frame: aimRotateSpeed × the frame's time (0 without numbers).
    static float Step(const Weapon& w);
    /// Below `parent`: base "Rotate", gun "Pitch" (each kept when not found) and every "muzzle", in
    /// hierarchy order.
    static void Find(engine::Transform& parent, engine::Ref<engine::Transform>& base,
                     engine::Ref<engine::Transform>& gun,
                     std::vector<engine::Ref<engine::Transform>>& muzzles);
};

}  // namespace Battle
