// A gun whose commander skill reloads five times faster and hits harder, with bomb names of its own.
#pragma once

#include <string>

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Weapon126 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon126";

    /// The extra damage factor under the skill (template).
    float damageRate = 0;

    static constexpr const char* kCommanderBullet = "bombbullet5";
    static constexpr const char* kCommanderImpact = "bombbullethit5";
    /// How much faster the skill reloads.
    static constexpr float kCommanderReload = 5;

    /// "bombbullet5" and "bombbullethit5" under the skill, else `bullet` and `impact`.
    const std::string& Bullet() const override;
    const std::string& Impact() const override;
    /// Under the skill: the host's damage × damageRate of the numbers × attack × damageRate; else the base
    /// hit.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

protected:
    /// The reload while the magazine is empty, at the host's speed (× 5 under the skill), always to the full
    /// reloadTime (the shortened reload of a shot-out magazine does not apply).
    void Update() override;
};

}  // namespace Battle
