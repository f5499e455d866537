// Hero 3's burning skill: at its action moment everything of the target side within skill2Args[0] of the
// weapon takes skill2Args[1]; then the hero walks back to its home point, and the firing lasts until it is
// there. The cooldown counts from the moment it turns for home.
#pragma once

#include "battle/weapons/MeleeWeapon.h"

namespace Battle {

class HeroAttr;

class Hero3BurningWeapon : public MeleeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero3BurningWeapon";

    engine::Ref<HeroAttr> heroAttr;
    /// Walking back to the home point.
    bool isGohome = false;

    /// The longest walk home, in seconds: a home the hero cannot reach would otherwise keep it firing.
    static constexpr float kGoHomeLimit = 10;
    /// Within this distance of its home point the hero has arrived.
    static constexpr float kHomeReach = 0.5f;

    void StartFire() override;
    /// The burn once at the action moment; at fireDuration the walk home (or, without a home point, the
    /// end of the firing); the end once home or after kGoHomeLimit.
    void Fire() override;

protected:
    void Awake() override;

private:
    /// The burn of the action moment.
    void Burn();
    /// Ends the firing and plays "stand".
    void Finish();
    float m_homeSince = 0;
};

}  // namespace Battle
