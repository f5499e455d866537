/*
 * Swaps names, reload speed and damage by the commander skill. Update refills an empty magazine,
 * DamageTarget works out the hit, and both ask CommanderSkill at the moment they run, so a change
 * of skill takes effect at once.
 */
#include "battle/weapons/Weapon126.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "engine/core/Time.h"

namespace Battle {

namespace {
const std::string kBulletName = Weapon126::kCommanderBullet;
const std::string kImpactName = Weapon126::kCommanderImpact;
}  // namespace

const std::string& Weapon126::Bullet() const {
    return ForCommander(bullet, kBulletName);
}

const std::string& Weapon126::Impact() const {
    return ForCommander(impact, kImpactName);
}

void Weapon126::Update() {
    WeaponAttr* numbers = weaponAttr.Get();
    // Time is gathered only while the magazine is empty; a partly used one is not topped up.
    if (!numbers || numbers->ammo > 0) return;
    const float speed = (attr ? attr->speed : 1.f) * (CommanderSkill() ? kCommanderReload : 1.f);
    // At speed 1 a reloadTime of 10 takes 10 seconds, or 2 under the skill. Missing attributes
    // count as speed 1.
    reloadTime += speed * engine::Time::deltaTime();
    if (reloadTime >= numbers->reloadTime) {
        reloadTime = 0;
        numbers->ammo = numbers->maxAmmo;
    }
}

void Weapon126::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!CommanderSkill()) {
        RangeWeapon::DamageTarget(unit);
        return;
    }
    const WeaponAttr* numbers = Numbers();
    const Attr* a = attr.Get();
    // Without host attributes the skill hit deals nothing, since both damage and attack come from
    // them.
    if (!unit || unit->IsDead() || !numbers || !a) return;
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit, a->damage * numbers->damageRate * a->attack * damageRate,
                            false);
}

}  // namespace Battle
