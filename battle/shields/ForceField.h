// The marker of the force-field unit around the main tower; shows where the field was hit.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

namespace Battle {

class ForceField : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.ForceField";

    std::string hitSkinName;

    /// Spawns "shield_hit2" (bigWeapon) or "shield_hit1" through the battle pool (a throttled effect) at the
    /// world origin, turned to look along `position`: the field is centred on the origin, so the effect
    /// faces the point of impact.
    void OnHit(engine::Vector3 position, bool bigWeapon);
};

}  // namespace Battle
