// Hero 1's shield in its commander form: when the shield breaks (or is armed again while the old one still
// holds) it bursts, damaging the ground units of the other side around the hero.
#pragma once

#include "battle/weapons/Hero1ShieldWeapon.h"
#include "engine/core/Event.h"

namespace Battle {

class Unit;

class Hero1ShieldBreakWeapon : public Hero1ShieldWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero1ShieldBreakWeapon";

    /// Radius of the burst around the hero. Default 5.
    int shieldBrokenRange = 5;
    /// Share of the hero's damage each unit of the burst takes; 0 (the default) disables the burst.
    float brokenDamageRate = 0;

    /// The burst: "shieldcrack" at the hero, and attr.damage × brokenDamageRate × attr.attack to every Land
    /// unit of the other side within shieldBrokenRange.
    void OnShieldBroken();

protected:
    /// The shield weapon's creation step, then the burst subscribed to the hero's shield-broken event.
    void Awake() override;
    /// The subscription leaves with the weapon.
    void OnDestroy() override;

private:
    engine::Ref<Unit> m_subscribed;
    engine::EventToken m_token = 0;
};

}  // namespace Battle
