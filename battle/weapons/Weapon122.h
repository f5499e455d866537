// A gun whose every seventh attack, under the commander skill, is a tight and heavier volley.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Weapon122 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon122";

    /// Added to the damage rate of the hits of a seventh attack (template).
    float damageIncRate = 0;
    /// The spread of a seventh attack, as a factor. Default 0.1.
    float spreadScale = 0.1f;
    /// Firings since the weapon was enabled (the first is attack 1).
    int attackCount = 0;

    /// Every this many attacks is the strong one.
    static constexpr int kStrongEvery = 7;

    using RangeWeapon::Fire;
    /// While the target lives: the shots at the fire rate after fireActionTime (the template's, not the
    /// reload-scaled one), a seventh attack's with its spread × spreadScale; the stop after fireDuration
    /// (also unscaled), or at once without a live target.
    void Fire() override;
    /// The ranged start, and one attack more.
    void StartFire() override;
    /// (damageRate, plus damageIncRate on a seventh attack under the skill) × the host's damage, or the
    /// weapon's damage at a rate of 0; × attack.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

protected:
    /// The ranged enable, and the count from 0.
    void OnEnable() override;

private:
    bool StrongAttack() const;
};

}  // namespace Battle
