// Hero 7's full-moon slash: one blow (damage and knock-back) on everything of the target side within
// exploseRange of the hero at the action moment, and a follow-up at the first unit struck.
#pragma once

#include "battle/weapons/Hero7Blade.h"

namespace Battle {

class Hero7ManYueZhan : public Hero7Blade {
public:
    static constexpr const char* kTypeName = "Battle.Hero7ManYueZhan";

    bool CheckTarget() override { return ReachNoShip(); }
    bool CanUse(float alertRange1, float alertRange2) override {
        return CanUseNoShip(alertRange1, alertRange2);
    }
    /// The cooldown restarted every frame, the slash once at fireActionTime, the end at fireDuration; no
    /// combo.
    void Fire() override;

private:
    void Slash();
};

}  // namespace Battle
