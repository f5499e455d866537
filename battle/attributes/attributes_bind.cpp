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

// Each class is registered with its direct C++ base, and a base bound here comes before its
// subclasses. The subclass entries therefore list just the members they add.
void RegisterAttributeTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // Reset is virtual, so a call through this binding runs the component's own override.
    // Overrides that skip the base version, such as those of Attr and DefendAttr, leave isPause as
    // it was.
    Class<ResetBehaviour, engine::Behaviour>(reg, ResetBehaviour::kTypeName)
        .Field<&ResetBehaviour::isPause>()
        .Method<&ResetBehaviour::Reset>();

    // damage is the stored base value, while Damage is computed on each read and has no setter:
    // damage 20 with attack 1.5 reads as 30. Writing moveSpeed directly changes the number alone;
    // SetOriginSpeed and ChgSpeed also update the navigation agent. After SetOriginSpeed(4) and
    // ChgSpeed(-1), moveSpeed is 3 and originSpeed is still 4.
    Class<Attr, ResetBehaviour>(reg, Attr::kTypeName)
        .Field<&Attr::unitType>()
        .Field<&Attr::towerLevel>()
        .Field<&Attr::towerStage>()
        .Field<&Attr::damage>()
        .Field<&Attr::taunt>()
        .Field<&Attr::attack>()
        .Field<&Attr::speed>()
        .Field<&Attr::pos>()
        .Field<&Attr::die>()
        .Field<&Attr::dieSound>()
        .Field<&Attr::id>()
        .Field<&Attr::critRate>()
        .Field<&Attr::critDamage>()
        .Field<&Attr::airDamage>()
        .Field<&Attr::shieldDamage>()
        .Field<&Attr::bounceCount>()
        .Field<&Attr::weight>()
        .Field<&Attr::vulnerable>()
        .Field<&Attr::defendHitBack>()
        .Field<&Attr::stunBulletEffectCount>()
        .Field<&Attr::iceDefendTime>()
        .Field<&Attr::machineDamage>()
        .Field<&Attr::corpsDamage>()
        .Field<&Attr::moveSpeed>()
        .Field<&Attr::damageReduce>()
        .Field<&Attr::recoverHpRate>()
        .Field<&Attr::recoverRate>()
        .Field<&Attr::poisonDamageRate>()
        .Field<&Attr::bounceDamageRate>()
        .Field<&Attr::stealHpRate>()
        .Field<&Attr::burnDamageRate>()
        .Field<&Attr::hitStunRate>()
        .Field<&Attr::furyRate>()
        .Field<&Attr::ceateTrapRate>()
        .Field<&Attr::iceExtraDamage>()
        .Field<&Attr::comboRate>()
        .Field<&Attr::hitCombo>()
        .Field<&Attr::doubleBulletRate>()
        .Field<&Attr::activeCommander>()
        .Field<&Attr::resistancePercent>()
        .Field<&Attr::originSpeed>()
        .Property<&Attr::Damage>(kScript | kDebug)
        .Method<&Attr::SetOriginSpeed>()
        .Method<&Attr::ChgSpeed>();

    // The two properties add the unit's own value and the bonus: 3 s initial plus 1.5 s bonus
    // reads as 4.5. Reset keeps the bonuses, so one that should end must be taken back by whoever
    // added it.
    Class<BlackholeAttr, ResetBehaviour>(reg, BlackholeAttr::kTypeName)
        .Field<&BlackholeAttr::blackholeDuration>()
        .Field<&BlackholeAttr::blackholeGravity>()
        .Field<&BlackholeAttr::initBlackholeDuration>()
        .Field<&BlackholeAttr::initBlackholeGravity>()
        .Field<&BlackholeAttr::fireRate>()
        .Field<&BlackholeAttr::commanderDamage>()
        .Property<&BlackholeAttr::BlackholeDuration>(kScript | kDebug)
        .Property<&BlackholeAttr::BlackholeGravity>(kScript | kDebug);

    // The current ranges are copied from the initial ones at creation. Raising initAlertRange1
    // from 4 to 6 afterwards leaves alertRange1 at 4 until the next Reset; writing alertRange1
    // takes effect at once but is lost at that Reset.
    Class<DefendAttr, ResetBehaviour>(reg, DefendAttr::kTypeName)
        .Field<&DefendAttr::reseted>()
        .Field<&DefendAttr::initAlertRange1>()
        .Field<&DefendAttr::initAlertRange2>()
        .Field<&DefendAttr::alertRange1>()
        .Field<&DefendAttr::alertRange2>()
        .Field<&DefendAttr::flyHeight>()
        .Field<&DefendAttr::flySpeed>();

    // This is a plain component outside the ResetBehaviour family, so it has neither isPause nor
    // Reset, and the arguments stay until they are replaced.
    Class<HeroAttr, engine::Component>(reg, HeroAttr::kTypeName)
        .Field<&HeroAttr::skill1Args>()
        .Field<&HeroAttr::skill2Args>();

    // A script may set isInvincible, but the component writes the same flag. While duration is 0 a
    // value set here holds until Reset, which disabling also triggers. With a running cycle, the
    // end of the next invulnerable phase clears it. The timer and phase are not exposed.
    Class<Invincible, ResetBehaviour>(reg, Invincible::kTypeName)
        .Field<&Invincible::duration>()
        .Field<&Invincible::cd>()
        .Property<&Invincible::isInvincible, &Invincible::SetIsInvincible>(kScript | kDebug);

    // Weapon attributes derive straight from Behaviour and so have no isPause. Changing an initial
    // value has no effect on the current one until Reset, which also discards every change made to
    // current values. ResetAmmo is narrower: it fills to the current maxAmmo and ignores
    // clearAmmo. With initMaxAmmo 30 and maxAmmo raised to 45, ResetAmmo gives 45 shots, while
    // Reset returns maxAmmo to 30.
    Class<WeaponAttr, engine::Behaviour>(reg, WeaponAttr::kTypeName)
        .Field<&WeaponAttr::reseted>()
        .Field<&WeaponAttr::initDamageRate>()
        .Field<&WeaponAttr::initDamage>()
        .Field<&WeaponAttr::initRange>()
        .Field<&WeaponAttr::initFireRate>()
        .Field<&WeaponAttr::initMaxAmmo>()
        .Field<&WeaponAttr::initReloadTime>()
        .Field<&WeaponAttr::initAimRotateSpeed>()
        .Field<&WeaponAttr::initBulletSpeed>()
        .Field<&WeaponAttr::initSpread>()
        .Field<&WeaponAttr::initBulletMax>()
        .Field<&WeaponAttr::initExploseRange>()
        .Field<&WeaponAttr::initStunDuration>()
        .Field<&WeaponAttr::initTriggerRate>()
        .Field<&WeaponAttr::initBulletBounceCount>()
        .Field<&WeaponAttr::initIceDuration>()
        .Field<&WeaponAttr::initRayExtraDamageLimit>()
        .Field<&WeaponAttr::initRayExtraDamage>()
        .Field<&WeaponAttr::clearAmmo>()
        .Field<&WeaponAttr::damageRate>()
        .Field<&WeaponAttr::damage>()
        .Field<&WeaponAttr::range>()
        .Field<&WeaponAttr::fireRate>()
        .Field<&WeaponAttr::ammo>()
        .Field<&WeaponAttr::maxAmmo>()
        .Field<&WeaponAttr::reloadTime>()
        .Field<&WeaponAttr::aimRotateSpeed>()
        .Field<&WeaponAttr::spread>()
        .Field<&WeaponAttr::bulletSpeed>()
        .Field<&WeaponAttr::exploseRange>()
        .Field<&WeaponAttr::stunDuration>()
        .Field<&WeaponAttr::stunBulletExtraTime>()
        .Field<&WeaponAttr::triggerRate>()
        .Field<&WeaponAttr::extraBulletLiftTime>()
        .Field<&WeaponAttr::extraPoisionDamage>()
        .Field<&WeaponAttr::bulletExistMaxCount>()
        .Field<&WeaponAttr::extraRayDamageLimit>()
        .Field<&WeaponAttr::extraRayDamage>()
        .Field<&WeaponAttr::extraBulletRange>()
        .Field<&WeaponAttr::extraDownSpeedValue>()
        .Field<&WeaponAttr::bulletBounceCount>()
        .Field<&WeaponAttr::iceDuration>()
        .Method<&WeaponAttr::Reset>()
        .Method<&WeaponAttr::ResetAmmo>();

    // Reset is not bound again here: the WeaponAttr entry reaches this class's override, which
    // restores count and duration after the common weapon numbers.
    Class<GuangMingBiHuWeaponAttr, WeaponAttr>(reg, GuangMingBiHuWeaponAttr::kTypeName)
        .Field<&GuangMingBiHuWeaponAttr::initCount>()
        .Field<&GuangMingBiHuWeaponAttr::initDuration>()
        .Field<&GuangMingBiHuWeaponAttr::count>()
        .Field<&GuangMingBiHuWeaponAttr::duration>();
    // The triple a in initWeaaponCount is the member's actual spelling, and the entry supplies no
    // other name.
    Class<Hero8AllHandWeaponAttr, WeaponAttr>(reg, Hero8AllHandWeaponAttr::kTypeName)
        .Field<&Hero8AllHandWeaponAttr::initWeaaponCount>()
        .Field<&Hero8AllHandWeaponAttr::weaponCount>();
    // The members match those of the turret skill, yet the two classes are unrelated siblings, so
    // changing one count leaves the other alone.
    Class<Hero8HealWeaponAttr, WeaponAttr>(reg, Hero8HealWeaponAttr::kTypeName)
        .Field<&Hero8HealWeaponAttr::initWeaaponCount>()
        .Field<&Hero8HealWeaponAttr::weaponCount>();
    // rebounce is a fraction, not a percentage: at 0.3 a blow of 50 reflects 15.
    Class<Hero8ShieldWeaponAttr, WeaponAttr>(reg, Hero8ShieldWeaponAttr::kTypeName)
        .Field<&Hero8ShieldWeaponAttr::initDuration>()
        .Field<&Hero8ShieldWeaponAttr::initRebounce>()
        .Field<&Hero8ShieldWeaponAttr::duration>()
        .Field<&Hero8ShieldWeaponAttr::rebounce>();
    // Bonuses belong on the current values: an initSummonCount of 2 raised by one gives
    // summonCount 3, and Reset brings it back to 2.
    Class<SummonWeaponAttr, WeaponAttr>(reg, SummonWeaponAttr::kTypeName)
        .Field<&SummonWeaponAttr::initHealth>()
        .Field<&SummonWeaponAttr::initDuration>()
        .Field<&SummonWeaponAttr::initSummonCount>()
        .Field<&SummonWeaponAttr::initHealthDamageRate>()
        .Field<&SummonWeaponAttr::health>()
        .Field<&SummonWeaponAttr::duration>()
        .Field<&SummonWeaponAttr::summonCount>()
        .Field<&SummonWeaponAttr::healthDamageRate>();
    // burnDamageAdd has no initial partner. Reset clears it to 0, so the commander bonus has to be
    // given again afterwards.
    Class<TrapWeaponAttr, WeaponAttr>(reg, TrapWeaponAttr::kTypeName)
        .Field<&TrapWeaponAttr::initTrapTime>()
        .Field<&TrapWeaponAttr::initTrapRange>()
        .Field<&TrapWeaponAttr::initTrapDamage>()
        .Field<&TrapWeaponAttr::trapTime>()
        .Field<&TrapWeaponAttr::trapRange>()
        .Field<&TrapWeaponAttr::trapDamage>()
        .Field<&TrapWeaponAttr::burnDamageAdd>();
    // critRate and bounceCount are this skill's own numbers, separate from the fields of the same
    // names on the unit's Attr and from the inherited bulletBounceCount.
    Class<WuDiZhanWeaponAttr, WeaponAttr>(reg, WuDiZhanWeaponAttr::kTypeName)
        .Field<&WuDiZhanWeaponAttr::initHideDuration>()
        .Field<&WuDiZhanWeaponAttr::initCritRate>()
        .Field<&WuDiZhanWeaponAttr::initBounceCount>()
        .Field<&WuDiZhanWeaponAttr::hideDuration>()
        .Field<&WuDiZhanWeaponAttr::critRate>()
        .Field<&WuDiZhanWeaponAttr::bounceCount>();
    // rangeAddition is held apart from the inherited range and Reset does not add them: initRange
    // 6 with initRangeAddition 2 gives range 6 and rangeAddition 2.
    Class<XinLingQiShiWeaponAttr, WeaponAttr>(reg, XinLingQiShiWeaponAttr::kTypeName)
        .Field<&XinLingQiShiWeaponAttr::initRangeAddition>()
        .Field<&XinLingQiShiWeaponAttr::initDuration>()
        .Field<&XinLingQiShiWeaponAttr::initBombRate>()
        .Field<&XinLingQiShiWeaponAttr::rangeAddition>()
        .Field<&XinLingQiShiWeaponAttr::duration>()
        .Field<&XinLingQiShiWeaponAttr::bombRate>();
}

}  // namespace Battle
