// Hero 3's sweeping shot: a flat blade (DirLineProjectile) that lives skill1Args[0] seconds and hits every
// unit it passes within raduis once, for skill1Args[1] each.
#pragma once

#include "battle/weapons/IBladeWeapon.h"
#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Hero3DirWeapon : public RangeWeapon, public IBladeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero3DirWeapon";

    /// Hit radius of the blade. Default 1.
    float raduis = 1;

    float BladeRaduis() const override { return raduis; }
    const BulletKind& DefaultBulletType() const override;
    /// The horizontal offset to the target, not normalised.
    engine::Vector3 GetLaunchVelocity(engine::Vector3 startPosition, engine::Vector3 targetPosition) override;
    /// skill1Args[1] of the hero's HeroAttr, looked up at each hit.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;
};

}  // namespace Battle
