/*
 * Limits a beam to the commander skill and takes its damage from another weapon. CanFire gates the
 * firing, and DamageTarget multiplies this weapon's rate by the damage of the host's first weapon.
 */
#include "battle/weapons/Weapon130.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "engine/anim/ClipPlayer.h"

namespace Battle {

bool Weapon130::CanFire() {
    return CommanderSkill() && RayWeapon::CanFire();
}

void Weapon130::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    const WeaponAttr* numbers = Numbers();
    const Unit* h = host.Get();
    const Weapon* first = h && !h->weapons.empty() ? h->weapons.front().Get() : nullptr;
    const WeaponAttr* theirs = first ? first->weaponAttr.Get() : nullptr;
    // A missing host, an empty weapon list and a first weapon without numbers all end here.
    if (!theirs) {
        WarnOnce(kWarnNoFirstWeapon, "finds no numbers on its host's first weapon: it deals nothing");
        return;
    }
    if (!numbers) return;
    // With a damageRate of 0.5, a first weapon's damage of 80 and an attack of 1.5, the hit is 60.
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit,
                            numbers->damageRate * theirs->damage * (attr ? attr->attack : 1.f), false);
}

}  // namespace Battle
