// What the bullets that travel on the ground (the sled and the wave) share: the water test under them and the
// filter of the units their trigger touches.
#pragma once

#include "battle/units/BattleEnums.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider;
}

namespace Battle {

class Unit;
class Weapon;

class GroundContact {
public:
    /// One ray from 10 units above the point straight down through every layer: the water height is that of
    /// the last hit on the "Water" layer, the ground height that of the last hit on "Ground" (0 when there is
    /// none). In water when the water lies below 0 and above the ground. Fills the weapons' shared ray
    /// buffer.
    static bool InWater(engine::Vector3 position);
    /// The live unit on the touching collider's own object when it carries one of `targetTag`, none of
    /// `excludeTargetTag` and is not on the side of the weapon's host; else null.
    static Unit* ContactUnit(const engine::Ref<engine::Collider>& other, UnitTag targetTag,
                             UnitTag excludeTargetTag, const Weapon& weapon);
};

}  // namespace Battle
