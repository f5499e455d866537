// Script and template view of the weapon base and the weapon classes the battle core names.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Hero8ShieldWeapon.h"
#include "battle/weapons/MeleeWeapon.h"
#include "battle/weapons/RangeWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterWeaponTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Enum<WeaponTriggerType>(reg, "Battle.WeaponTriggerType")
        .Value("Cd", WeaponTriggerType::Cd)
        .Value("NormalAttack", WeaponTriggerType::NormalAttack);

    Class<Weapon, engine::Behaviour>(reg, Weapon::kTypeName)
        .Field<&Weapon::target>("target", kScript | kDebug)
        .Field<&Weapon::targetTag>("targetTag")
        .Field<&Weapon::targetTeam>("targetTeam", kScript | kDebug)
        .Field<&Weapon::targetRule>("targetRule")
        .Field<&Weapon::triggerType>("triggerType")
        .Field<&Weapon::standAnimName>("standAnimName")
        .Field<&Weapon::host>("host")
        .Field<&Weapon::attr>("attr", kScript | kDebug)
        .Field<&Weapon::weaponAttr>("weaponAttr", kScript | kDebug)
        .Field<&Weapon::autoFindTarget>("autoFindTarget")
        .Field<&Weapon::isFiring>("isFiring", kScript | kDebug)
        .Field<&Weapon::seed>("seed", kDebug)
        .Field<&Weapon::lastSetSeed>("lastSetSeed", kDebug)
        .Method<&Weapon::StopFire>("StopFire")
        .Method<&Weapon::GetSeed>("GetSeed");

    Class<RangeWeapon, Weapon>(reg, RangeWeapon::kTypeName)
        .Property<[](const RangeWeapon& w) { return w.bulletLayerMask.value; },
                  [](RangeWeapon& w, int mask) { w.bulletLayerMask = mask; }>("bulletLayerMask")
        .Property<[](const RangeWeapon& w) { return w.BulletLayerMask().value; },
                  [](RangeWeapon& w, int mask) { w.SetBulletLayerMask(mask); }>("BulletLayerMask",
                                                                                kScript | kDebug);

    Class<MeleeWeapon, Weapon>(reg, MeleeWeapon::kTypeName);

    Class<Hero8ShieldWeapon, Weapon>(reg, Hero8ShieldWeapon::kTypeName)
        .Method<[](Hero8ShieldWeapon& w, std::shared_ptr<UnitId> attacker, float damage) {
            w.OnDamage(std::move(attacker), damage);
        }>("OnDamage");
}

}  // namespace Battle
