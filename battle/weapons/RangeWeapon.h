// The weapon that fires pooled projectiles: towers, ranged soldiers and most enemy shooters.
#pragma once

#include "battle/weapons/IBulletWeapon.h"
#include "battle/weapons/Weapon.h"

namespace Battle {

class RangeWeapon : public Weapon, public IBulletWeapon {
public:
    static constexpr const char* kTypeName = "Battle.RangeWeapon";

    /// Layers that bullets and explosions test (template, then set at team registration).
    engine::LayerMask bulletLayerMask;

    engine::LayerMask BulletLayerMask() const override { return bulletLayerMask; }
    void SetBulletLayerMask(engine::LayerMask mask) override { bulletLayerMask = mask; }
};

}  // namespace Battle
