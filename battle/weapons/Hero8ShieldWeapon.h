// Hero 8's shield: while it holds, every blow on the hero is diverted here and a share of it reflected on
// the attacker.
#pragma once

#include <memory>

#include "battle/units/UnitId.h"
#include "battle/weapons/Weapon.h"

namespace Battle {

class Hero8ShieldWeaponAttr;

class Hero8ShieldWeapon : public Weapon {
public:
    static constexpr const char* kTypeName = "Battle.Hero8ShieldWeapon";

    /// Ready once fireRate / attr.speed has passed since the shield of the last firing ran out
    /// (lastFireTime + duration). It needs no target and ignores the trigger type.
    bool CanFire() override;
    /// The shield buff on the hero for duration seconds, with the hero as caster; no clip.
    void StartFire() override;
    /// The shield needs no aim.
    bool Aim() override { return true; }
    bool Aim(engine::Vector3) override { return true; }

    /// The weapon's numbers as the shield's own kind; null when the template gives it another kind.
    Hero8ShieldWeaponAttr* shieldAttr() const;

    /// A blow of `damage` (after the battle's attack factor) on the shielded hero. Nothing without a live
    /// attacker. Otherwise the hit's time is noted for the hit look (at most once a second) and an attacker
    /// with hit points loses rebounce × damage, shown as a damage number over it.
    void OnDamage(std::shared_ptr<UnitId> attacker, float damage);

    /// Game time of the last hit the hit look shows.
    float lastHitTime() const { return m_lastHitTime; }

private:
    float m_lastHitTime = -1e9f;
};

}  // namespace Battle
