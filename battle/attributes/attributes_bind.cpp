// Script and template view of the unit and weapon attribute components.
#include "battle/BattleTypes.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/BlackholeAttr.h"
#include "battle/attributes/DefendAttr.h"
#include "battle/attributes/GuangMingBiHuWeaponAttr.h"
#include "battle/attributes/Hero8AllHandWeaponAttr.h"
#include "battle/attributes/Hero8HealWeaponAttr.h"
#include "battle/attributes/Hero8ShieldWeaponAttr.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/attributes/Invincible.h"
#include "battle/attributes/ResetBehaviour.h"
#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/attributes/TrapWeaponAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/attributes/WuDiZhanWeaponAttr.h"
#include "battle/attributes/XinLingQiShiWeaponAttr.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterAttributeTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Class<ResetBehaviour, engine::Behaviour>(reg, ResetBehaviour::kTypeName)
        .Field<&ResetBehaviour::isPause>("isPause")
        .Method<&ResetBehaviour::Reset>("Reset");

    Class<Attr, ResetBehaviour>(reg, Attr::kTypeName)
        .Field<&Attr::unitType>("unitType")
        .Field<&Attr::towerLevel>("towerLevel")
        .Field<&Attr::towerStage>("towerStage")
        .Field<&Attr::damage>("damage")
        .Field<&Attr::taunt>("taunt")
        .Field<&Attr::attack>("attack")
        .Field<&Attr::speed>("speed")
        .Field<&Attr::pos>("pos")
        .Field<&Attr::die>("die")
        .Field<&Attr::dieSound>("dieSound")
        .Field<&Attr::id>("id")
        .Field<&Attr::critRate>("critRate")
        .Field<&Attr::critDamage>("critDamage")
        .Field<&Attr::airDamage>("airDamage")
        .Field<&Attr::shieldDamage>("shieldDamage")
        .Field<&Attr::bounceCount>("bounceCount")
        .Field<&Attr::weight>("weight")
        .Field<&Attr::vulnerable>("vulnerable")
        .Field<&Attr::defendHitBack>("defendHitBack")
        .Field<&Attr::stunBulletEffectCount>("stunBulletEffectCount")
        .Field<&Attr::iceDefendTime>("iceDefendTime")
        .Field<&Attr::machineDamage>("machineDamage")
        .Field<&Attr::corpsDamage>("corpsDamage")
        .Field<&Attr::moveSpeed>("moveSpeed")
        .Field<&Attr::damageReduce>("damageReduce")
        .Field<&Attr::recoverHpRate>("recoverHpRate")
        .Field<&Attr::recoverRate>("recoverRate")
        .Field<&Attr::poisonDamageRate>("poisonDamageRate")
        .Field<&Attr::bounceDamageRate>("bounceDamageRate")
        .Field<&Attr::stealHpRate>("stealHpRate")
        .Field<&Attr::burnDamageRate>("burnDamageRate")
        .Field<&Attr::hitStunRate>("hitStunRate")
        .Field<&Attr::furyRate>("furyRate")
        .Field<&Attr::ceateTrapRate>("ceateTrapRate")
        .Field<&Attr::iceExtraDamage>("iceExtraDamage")
        .Field<&Attr::comboRate>("comboRate")
        .Field<&Attr::hitCombo>("hitCombo")
        .Field<&Attr::doubleBulletRate>("doubleBulletRate")
        .Field<&Attr::activeCommander>("activeCommander")
        .Field<&Attr::resistancePercent>("resistancePercent")
        .Field<&Attr::originSpeed>("originSpeed")
        .Property<&Attr::Damage>("Damage", kScript | kDebug)
        .Method<&Attr::SetOriginSpeed>("SetOriginSpeed")
        .Method<&Attr::ChgSpeed>("ChgSpeed");

    Class<BlackholeAttr, ResetBehaviour>(reg, BlackholeAttr::kTypeName)
        .Field<&BlackholeAttr::blackholeDuration>("blackholeDuration")
        .Field<&BlackholeAttr::blackholeGravity>("blackholeGravity")
        .Field<&BlackholeAttr::initBlackholeDuration>("initBlackholeDuration")
        .Field<&BlackholeAttr::initBlackholeGravity>("initBlackholeGravity")
        .Field<&BlackholeAttr::fireRate>("fireRate")
        .Field<&BlackholeAttr::commanderDamage>("commanderDamage")
        .Property<&BlackholeAttr::BlackholeDuration>("BlackholeDuration", kScript | kDebug)
        .Property<&BlackholeAttr::BlackholeGravity>("BlackholeGravity", kScript | kDebug);

    Class<DefendAttr, ResetBehaviour>(reg, DefendAttr::kTypeName)
        .Field<&DefendAttr::reseted>("reseted")
        .Field<&DefendAttr::initAlertRange1>("initAlertRange1")
        .Field<&DefendAttr::initAlertRange2>("initAlertRange2")
        .Field<&DefendAttr::alertRange1>("alertRange1")
        .Field<&DefendAttr::alertRange2>("alertRange2")
        .Field<&DefendAttr::flyHeight>("flyHeight")
        .Field<&DefendAttr::flySpeed>("flySpeed");

    Class<HeroAttr, engine::Component>(reg, HeroAttr::kTypeName)
        .Field<&HeroAttr::skill1Args>("skill1Args")
        .Field<&HeroAttr::skill2Args>("skill2Args");

    Class<Invincible, ResetBehaviour>(reg, Invincible::kTypeName)
        .Field<&Invincible::duration>("duration")
        .Field<&Invincible::cd>("cd")
        .Property<&Invincible::isInvincible, &Invincible::SetIsInvincible>("isInvincible", kScript | kDebug);

    Class<WeaponAttr, engine::Behaviour>(reg, WeaponAttr::kTypeName)
        .Field<&WeaponAttr::reseted>("reseted")
        .Field<&WeaponAttr::initDamageRate>("initDamageRate")
        .Field<&WeaponAttr::initDamage>("initDamage")
        .Field<&WeaponAttr::initRange>("initRange")
        .Field<&WeaponAttr::initFireRate>("initFireRate")
        .Field<&WeaponAttr::initMaxAmmo>("initMaxAmmo")
        .Field<&WeaponAttr::initReloadTime>("initReloadTime")
        .Field<&WeaponAttr::initAimRotateSpeed>("initAimRotateSpeed")
        .Field<&WeaponAttr::initBulletSpeed>("initBulletSpeed")
        .Field<&WeaponAttr::initSpread>("initSpread")
        .Field<&WeaponAttr::initBulletMax>("initBulletMax")
        .Field<&WeaponAttr::initExploseRange>("initExploseRange")
        .Field<&WeaponAttr::initStunDuration>("initStunDuration")
        .Field<&WeaponAttr::initTriggerRate>("initTriggerRate")
        .Field<&WeaponAttr::initBulletBounceCount>("initBulletBounceCount")
        .Field<&WeaponAttr::initIceDuration>("initIceDuration")
        .Field<&WeaponAttr::initRayExtraDamageLimit>("initRayExtraDamageLimit")
        .Field<&WeaponAttr::initRayExtraDamage>("initRayExtraDamage")
        .Field<&WeaponAttr::clearAmmo>("clearAmmo")
        .Field<&WeaponAttr::damageRate>("damageRate")
        .Field<&WeaponAttr::damage>("damage")
        .Field<&WeaponAttr::range>("range")
        .Field<&WeaponAttr::fireRate>("fireRate")
        .Field<&WeaponAttr::ammo>("ammo")
        .Field<&WeaponAttr::maxAmmo>("maxAmmo")
        .Field<&WeaponAttr::reloadTime>("reloadTime")
        .Field<&WeaponAttr::aimRotateSpeed>("aimRotateSpeed")
        .Field<&WeaponAttr::spread>("spread")
        .Field<&WeaponAttr::bulletSpeed>("bulletSpeed")
        .Field<&WeaponAttr::exploseRange>("exploseRange")
        .Field<&WeaponAttr::stunDuration>("stunDuration")
        .Field<&WeaponAttr::stunBulletExtraTime>("stunBulletExtraTime")
        .Field<&WeaponAttr::triggerRate>("triggerRate")
        .Field<&WeaponAttr::extraBulletLiftTime>("extraBulletLiftTime")
        .Field<&WeaponAttr::extraPoisionDamage>("extraPoisionDamage")
        .Field<&WeaponAttr::bulletExistMaxCount>("bulletExistMaxCount")
        .Field<&WeaponAttr::extraRayDamageLimit>("extraRayDamageLimit")
        .Field<&WeaponAttr::extraRayDamage>("extraRayDamage")
        .Field<&WeaponAttr::extraBulletRange>("extraBulletRange")
        .Field<&WeaponAttr::extraDownSpeedValue>("extraDownSpeedValue")
        .Field<&WeaponAttr::bulletBounceCount>("bulletBounceCount")
        .Field<&WeaponAttr::iceDuration>("iceDuration")
        .Method<&WeaponAttr::Reset>("Reset")
        .Method<&WeaponAttr::ResetAmmo>("ResetAmmo");

    Class<GuangMingBiHuWeaponAttr, WeaponAttr>(reg, GuangMingBiHuWeaponAttr::kTypeName)
        .Field<&GuangMingBiHuWeaponAttr::initCount>("initCount")
        .Field<&GuangMingBiHuWeaponAttr::initDuration>("initDuration")
        .Field<&GuangMingBiHuWeaponAttr::count>("count")
        .Field<&GuangMingBiHuWeaponAttr::duration>("duration");
    Class<Hero8AllHandWeaponAttr, WeaponAttr>(reg, Hero8AllHandWeaponAttr::kTypeName)
        .Field<&Hero8AllHandWeaponAttr::initWeaaponCount>("initWeaaponCount")
        .Field<&Hero8AllHandWeaponAttr::weaponCount>("weaponCount");
    Class<Hero8HealWeaponAttr, WeaponAttr>(reg, Hero8HealWeaponAttr::kTypeName)
        .Field<&Hero8HealWeaponAttr::initWeaaponCount>("initWeaaponCount")
        .Field<&Hero8HealWeaponAttr::weaponCount>("weaponCount");
    Class<Hero8ShieldWeaponAttr, WeaponAttr>(reg, Hero8ShieldWeaponAttr::kTypeName)
        .Field<&Hero8ShieldWeaponAttr::initDuration>("initDuration")
        .Field<&Hero8ShieldWeaponAttr::initRebounce>("initRebounce")
        .Field<&Hero8ShieldWeaponAttr::duration>("duration")
        .Field<&Hero8ShieldWeaponAttr::rebounce>("rebounce");
    Class<SummonWeaponAttr, WeaponAttr>(reg, SummonWeaponAttr::kTypeName)
        .Field<&SummonWeaponAttr::initHealth>("initHealth")
        .Field<&SummonWeaponAttr::initDuration>("initDuration")
        .Field<&SummonWeaponAttr::initSummonCount>("initSummonCount")
        .Field<&SummonWeaponAttr::initHealthDamageRate>("initHealthDamageRate")
        .Field<&SummonWeaponAttr::health>("health")
        .Field<&SummonWeaponAttr::duration>("duration")
        .Field<&SummonWeaponAttr::summonCount>("summonCount")
        .Field<&SummonWeaponAttr::healthDamageRate>("healthDamageRate");
    Class<TrapWeaponAttr, WeaponAttr>(reg, TrapWeaponAttr::kTypeName)
        .Field<&TrapWeaponAttr::initTrapTime>("initTrapTime")
        .Field<&TrapWeaponAttr::initTrapRange>("initTrapRange")
        .Field<&TrapWeaponAttr::initTrapDamage>("initTrapDamage")
        .Field<&TrapWeaponAttr::trapTime>("trapTime")
        .Field<&TrapWeaponAttr::trapRange>("trapRange")
        .Field<&TrapWeaponAttr::trapDamage>("trapDamage")
        .Field<&TrapWeaponAttr::burnDamageAdd>("burnDamageAdd");
    Class<WuDiZhanWeaponAttr, WeaponAttr>(reg, WuDiZhanWeaponAttr::kTypeName)
        .Field<&WuDiZhanWeaponAttr::initHideDuration>("initHideDuration")
        .Field<&WuDiZhanWeaponAttr::initCritRate>("initCritRate")
        .Field<&WuDiZhanWeaponAttr::initBounceCount>("initBounceCount")
        .Field<&WuDiZhanWeaponAttr::hideDuration>("hideDuration")
        .Field<&WuDiZhanWeaponAttr::critRate>("critRate")
        .Field<&WuDiZhanWeaponAttr::bounceCount>("bounceCount");
    Class<XinLingQiShiWeaponAttr, WeaponAttr>(reg, XinLingQiShiWeaponAttr::kTypeName)
        .Field<&XinLingQiShiWeaponAttr::initRangeAddition>("initRangeAddition")
        .Field<&XinLingQiShiWeaponAttr::initDuration>("initDuration")
        .Field<&XinLingQiShiWeaponAttr::initBombRate>("initBombRate")
        .Field<&XinLingQiShiWeaponAttr::rangeAddition>("rangeAddition")
        .Field<&XinLingQiShiWeaponAttr::duration>("duration")
        .Field<&XinLingQiShiWeaponAttr::bombRate>("bombRate");
}

}  // namespace Battle
