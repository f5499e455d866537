/*
 * Counts firings and makes each seventh one tighter and heavier under the commander skill.
 * StartFire raises the count, and both Fire and DamageTarget ask StrongAttack, which reads that
 * count. Enabling the weapon starts the count again.
 */
#include "battle/weapons/Weapon122.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "engine/core/Time.h"

namespace Battle {

void Weapon122::OnEnable() {
    RangeWeapon::OnEnable();
    attackCount = 0;
}

void Weapon122::StartFire() {
    RangeWeapon::StartFire();
    ++attackCount;
}

bool Weapon122::StrongAttack() const {
    // StartFire counts before Fire runs, so the strong firings are 7, 14, 21 and so on.
    return CommanderSkill() && attackCount % kStrongEvery == 0;
}

void Weapon122::Fire() {
    const Unit* t = TargetUnit();
    WeaponAttr* numbers = weaponAttr.Get();
    if (!t || !numbers) {
        StopFire();
        return;
    }
    const float now = engine::Time::time();
    if (now - lastFireTime >= numbers->fireRate && now - lastStartFireTime >= fireActionTime) {
        const float spread = numbers->spread;
        // The spread is changed in the weapon's own numbers just for this shot and put back from
        // the local copy, so the factor never builds up: 10 becomes 1 for the shot, then 10 again.
        if (StrongAttack()) numbers->spread = spread * spreadScale;
        Fire(t->GetPosition(GetSeed()));
        // The shot may have run other code; the numbers live as long as the weapon's object.
        if (WeaponAttr* still = weaponAttr.Get()) still->spread = spread;
    }
    if (now - lastStartFireTime >= fireDuration) StopFire();
}

void Weapon122::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    const WeaponAttr* numbers = Numbers();
    if (!unit || unit->IsDead() || !numbers) return;
    const Attr* a = attr.Get();
    const float rate = numbers->damageRate + (StrongAttack() ? damageIncRate : 0.f);
    // With damageRate 1.5, damageIncRate 0.5 and a host damage of 100, a strong hit is 200 before
    // attack. At a damageRate of 0 the flat damage is used and damageIncRate has no effect.
    const float amount = numbers->damageRate > 0 ? rate * (a ? a->damage : 0.f) : numbers->damage;
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit, amount * (a ? a->attack : 1.f), false);
}

}  // namespace Battle
