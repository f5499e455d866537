// Hero 7's passive critical blow: offered after the main weapon starts, it triggers with the hero's
// critical rate and always crits; its follow-up carries the critical damage.
#pragma once

#include "battle/weapons/Hero7Blade.h"

namespace Battle {

class Hero7CritWeapon : public Hero7Blade {
public:
    static constexpr const char* kTypeName = "Battle.Hero7CritWeapon";

    /// r in [0, 100) drawn; true when the hero's critRate × 100 >= r.
    bool TryTrigger() override;
    /// attr.damage × attr.attack at a sure critical hit, then the follow-up with that amount ×
    /// (attr.critDamage + Common.Crit).
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;
};

}  // namespace Battle
