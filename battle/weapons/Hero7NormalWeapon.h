// Hero 7's plain blow: never critical, no knock-back, and no cooldown at all while the hero is hidden.
#pragma once

#include "battle/weapons/Hero7Blade.h"

namespace Battle {

class BuffMgr;

class Hero7NormalWeapon : public Hero7Blade {
public:
    static constexpr const char* kTypeName = "Battle.Hero7NormalWeapon";

    /// The hero's buff manager, looked up on first need.
    engine::Ref<BuffMgr> buffMgr;

    /// Always while the hero carries Hero7Hide; otherwise the cooldown (the passive rule does not apply).
    bool IsStateValid() override;
    bool CheckTarget() override { return ReachNoShip(); }
    bool CanUse(float alertRange1, float alertRange2) override {
        return CanUseNoShip(alertRange1, alertRange2);
    }
    /// attr.damage × attr.attack at a critical rate of 0, then the follow-up with the gun's own damage.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;
};

}  // namespace Battle
