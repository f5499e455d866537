/*
 * Two paths meet here: StartFire puts the timed buff on the host, and OnDamage answers each blow
 * passed to it by taking a share of it from the attacker's health. Both read their figures through
 * shieldAttr, whose cast gives null for numbers of another kind, so each caller has to check it.
 * The paths share no state beyond those numbers.
 */
#include "battle/weapons/Hero8ShieldWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Hero8ShieldWeaponAttr.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

Hero8ShieldWeaponAttr* Hero8ShieldWeapon::shieldAttr() const {
    return dynamic_cast<Hero8ShieldWeaponAttr*>(weaponAttr.Get());
}

bool Hero8ShieldWeapon::CanFire() {
    const Hero8ShieldWeaponAttr* numbers = shieldAttr();
    if (!numbers) {
        WarnOnce(kWarnNoNumbers, "has no Hero8ShieldWeaponAttr beside it and never raises its shield");
        return false;
    }
    // With duration 4, a cooldown of 10 and a last firing at 20, the weapon is ready from 34, not
    // from 30.
    return engine::Time::time() - (lastFireTime + numbers->duration) >= Cooldown();
}

void Hero8ShieldWeapon::StartFire() {
    isFiring = true;
    lastStartFireTime = engine::Time::time();
    Unit* h = host.Get();
    const Hero8ShieldWeaponAttr* numbers = shieldAttr();
    if (h && numbers) GiveBuff(*h, BuffType::Hero8Shield, numbers->duration, 0, h);
}

void Hero8ShieldWeapon::OnDamage(std::shared_ptr<UnitId> attacker, float damage) {
    if (!attacker || attacker->IsDead()) return;
    Unit* unit = attacker->unit.Get();
    if (!unit) return;
    const float now = engine::Time::time();
    // The second runs from the last noted hit, so hits at 10, 10.4 and 11 note 10 and 11. The
    // starting value of -1e9 lets the first hit through.
    if (now - m_lastHitTime >= 1.f) m_lastHitTime = now;
    Health* health = unit->GetComponent<Health>();
    if (!health) return;
    const Hero8ShieldWeaponAttr* numbers = shieldAttr();
    if (!numbers) {
        TableLookup::LogOnce("Hero8ShieldWeapon on " + GetName() + ": no Hero8ShieldWeaponAttr beside it");
        return;
    }
    // A rebounce of 0.3 on 50 damage gives 15: health changes by -15, while the number shown is
    // the positive 15, not whatever real holds.
    const float a = numbers->rebounce * damage;
    float real = 0;
    // A lethal reflection is not followed up here: deaths are settled by the damage resolution.
    health->ChangeHealth(-a, real);
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->ShowNum(a, unit->transform()->position(), false, false, false);
}

}  // namespace Battle
