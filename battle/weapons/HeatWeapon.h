// Hero 4's heat weapon: the multi-target volley with a charge effect ("hero4skill1") shown while more than
// 3 s have passed since the last volley, and a flat damage per hit (weaponAttr.damageRate itself).
#pragma once

#include "battle/weapons/MultiTargetRangeWeapon.h"

namespace Battle {

class HeatWeapon : public MultiTargetRangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.HeatWeapon";

    /// Seconds without a volley after which the charge effect shows.
    static constexpr float kChargeAfter = 3;

    bool Aim() override { return true; }
    bool Aim(engine::Vector3) override { return true; }
    using MultiTargetRangeWeapon::Fire;
    /// The charge effect, then the volley's firing.
    void Fire() override;
    /// weaponAttr.damageRate, unscaled by the hero's numbers.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;
};

}  // namespace Battle
