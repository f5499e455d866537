#pragma once

#include "engine/physics/LayerMask.h"

namespace Battle {

/// A weapon that owns a bullet layer mask (ranged and beam weapons). When its unit joins a team, the
/// registry adds the other side's layer and removes the own side's.
class IBulletWeapon {
public:
    virtual ~IBulletWeapon() = default;
    /// The physics layers the weapon's bullets and explosions hit.
    virtual engine::LayerMask BulletLayerMask() const = 0;
    virtual void SetBulletLayerMask(engine::LayerMask mask) = 0;
};

}  // namespace Battle
