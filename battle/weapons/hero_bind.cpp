// Script and template view of the heroes' skill weapons.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/weapons/HeatWeapon.h"
#include "battle/weapons/Hero1ShieldBreakWeapon.h"
#include "battle/weapons/Hero1ShieldWeapon.h"
#include "battle/weapons/Hero2CritWeapon.h"
#include "battle/weapons/Hero3BurningWeapon.h"
#include "battle/weapons/Hero3DirWeapon.h"
#include "battle/weapons/Hero7CritWeapon.h"
#include "battle/weapons/Hero7ManYueZhan.h"
#include "battle/weapons/Hero7NormalWeapon.h"
#include "battle/weapons/Hero7Summon.h"
#include "battle/weapons/Hero7WuDiZhan.h"
#include "battle/weapons/Hero8AllHandWeapon.h"
#include "battle/weapons/Hero8AttackWeapon.h"
#include "battle/weapons/Hero8HandWeapon.h"
#include "battle/weapons/Hero8HealWeapon.h"
#include "battle/weapons/Hero9CrystalWeapon.h"
#include "battle/weapons/Hero9GuangMingBiHu.h"
#include "battle/weapons/Hero9MainWeapon.h"
#include "battle/weapons/Hero9SummonCrystal.h"
#include "battle/weapons/Hero9SummonForcefield.h"
#include "battle/weapons/Hero9XinLingQiShi.h"
#include "battle/weapons/Weapon129.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/script/Bind.h"

namespace Battle {

namespace {

// The members both of hero 9's support skills show under their own names.
template <class C>
C& Hero9(C&& c) {
    using namespace engine::script;
    // The members are named through Hero9Skill, so a class passed in must have it as a base. C is
    // the caller's own builder type, which lets the caller go on chaining members of the concrete
    // class. Chain within the same statement: a builder created in the argument ends with it, so
    // the returned reference must not be kept.
    return c.template Field<&Hero9Skill::firstFireCd>()
        .template Field<&Hero9Skill::first>(kScript | kDebug)
        .template Field<&Hero9Skill::fired>(kScript | kDebug);
}

// Every blade of hero 7 shows its follow-up gun.
template <class C>
C& Hero7(C&& c) {
    using namespace engine::script;
    // The member is named through Hero7Blade, so this fits only classes built on it. The four
    // melee blades below go through here; Hero7Summon does not.
    return c.template Field<&Hero7Blade::weapon129>(kScript | kDebug);
}

}  // namespace

// Each statement enters one class with its base and chains its members. Field and Method mostly
// get just a member pointer and no name, so renaming a member in its class also changes the name
// that scripts and templates see. Fields given kScript | kDebug replace the default flags; the
// others keep them.
void RegisterHeroWeaponTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Class<Hero1ShieldWeapon, Weapon>(reg, Hero1ShieldWeapon::kTypeName)
        .Field<&Hero1ShieldWeapon::heroAttr>(kScript | kDebug)
        .Field<&Hero1ShieldWeapon::health>(kScript | kDebug);

    // shieldBrokenRange and brokenDamageRate keep the default flags, and OnShieldBroken is made
    // callable by name.
    Class<Hero1ShieldBreakWeapon, Weapon>(reg, Hero1ShieldBreakWeapon::kTypeName)
        .Field<&Hero1ShieldBreakWeapon::shieldBrokenRange>()
        .Field<&Hero1ShieldBreakWeapon::brokenDamageRate>()
        .Method<&Hero1ShieldBreakWeapon::OnShieldBroken>();

    // All four fields pass kScript | kDebug, so this class adds nothing under the default flags.
    Class<Hero2CritWeapon, ParabolaWeapon>(reg, Hero2CritWeapon::kTypeName)
        .Field<&Hero2CritWeapon::heroAttr>(kScript | kDebug)
        .Field<&Hero2CritWeapon::lastCheckTime>(kScript | kDebug)
        .Field<&Hero2CritWeapon::mainWeaponAttr>(kScript | kDebug)
        .Field<&Hero2CritWeapon::isValid>(kScript | kDebug);

    Class<Hero3BurningWeapon, MeleeWeapon>(reg, Hero3BurningWeapon::kTypeName)
        .Field<&Hero3BurningWeapon::heroAttr>(kScript | kDebug)
        .Field<&Hero3BurningWeapon::isGohome>(kScript | kDebug);

    // The field is bound as it is spelled, raduis, and data that sets it has to use that spelling.
    Class<Hero3DirWeapon, RangeWeapon>(reg, Hero3DirWeapon::kTypeName).Field<&Hero3DirWeapon::raduis>();

    // No members are chained, so this type adds none of its own to the view of its base.
    Class<HeatWeapon, MultiTargetRangeWeapon>(reg, HeatWeapon::kTypeName);

    Class<Hero7Summon, SummonWeapon>(reg, Hero7Summon::kTypeName);
    // The helper returns the builder for Hero7NormalWeapon itself, which is why buffMgr can be
    // chained after it.
    Hero7(Class<Hero7NormalWeapon, MeleeWeapon>(reg, Hero7NormalWeapon::kTypeName))
        .Field<&Hero7NormalWeapon::buffMgr>(kScript | kDebug);
    Hero7(Class<Hero7CritWeapon, MeleeWeapon>(reg, Hero7CritWeapon::kTypeName));
    Hero7(Class<Hero7ManYueZhan, MeleeWeapon>(reg, Hero7ManYueZhan::kTypeName));
    // Only bounceRange keeps the default flags. The other fields, such as count and step, pass
    // kScript | kDebug, and FindTarget can be called by name.
    Hero7(Class<Hero7WuDiZhan, MeleeWeapon>(reg, Hero7WuDiZhan::kTypeName))
        .Field<&Hero7WuDiZhan::bounceRange>()
        .Field<&Hero7WuDiZhan::count>(kScript | kDebug)
        .Field<&Hero7WuDiZhan::step>(kScript | kDebug)
        .Field<&Hero7WuDiZhan::navMeshAgent>(kScript | kDebug)
        .Field<&Hero7WuDiZhan::invincibleBuff>(kScript | kDebug)
        .Field<&Hero7WuDiZhan::trail>(kScript | kDebug)
        .Method<&Hero7WuDiZhan::FindTarget>();

    Class<Hero8AttackWeapon, Weapon>(reg, Hero8AttackWeapon::kTypeName)
        .Field<&Hero8AttackWeapon::fired>(kScript | kDebug)
        .Field<&Hero8AttackWeapon::m_skillAnim>();
    // The members with default flags are outter, healAnim and findTargetInterval; the targets, the
    // beams and the time of the last search pass kScript | kDebug. A new field needs the same
    // choice, since leaving the flags out is itself a choice of the default.
    Class<Hero8HealWeapon, RayWeapon>(reg, Hero8HealWeapon::kTypeName)
        .Field<&Hero8HealWeapon::outter>()
        .Field<&Hero8HealWeapon::healAnim>()
        .Field<&Hero8HealWeapon::targets>(kScript | kDebug)
        .Field<&Hero8HealWeapon::bulletGos>(kScript | kDebug)
        .Field<&Hero8HealWeapon::isReady>(kScript | kDebug)
        .Field<&Hero8HealWeapon::findTargetInterval>()
        .Field<&Hero8HealWeapon::lastFindTargetTime>(kScript | kDebug)
        .Method<&Hero8HealWeapon::FindTargets>();
    Class<Hero8AllHandWeapon, RayWeapon>(reg, Hero8AllHandWeapon::kTypeName)
        .Field<&Hero8AllHandWeapon::weapons>();
    {
        using weapons::Hero8HandWeapon;
        // This type is entered on engine::Behaviour and not on Weapon, so it lists its own target,
        // lastFireTime and firing methods. StartFire and StopFire are bound beside RealStartFire
        // and RealStopFire as separate methods, so a script has to pick the one it means. The
        // braces keep the using line, needed for the nested namespace, to this one registration.
        Class<Hero8HandWeapon, engine::Behaviour>(reg, Hero8HandWeapon::kTypeName)
            .Field<&Hero8HandWeapon::hero8AllHandWeapon>()
            .Field<&Hero8HandWeapon::towerGun>()
            .Field<&Hero8HandWeapon::outter>()
            .Field<&Hero8HandWeapon::anim>()
            .Field<&Hero8HandWeapon::limitAngle>()
            .Field<&Hero8HandWeapon::bulletGo>(kScript | kDebug)
            .Field<&Hero8HandWeapon::bulletPsr>(kScript | kDebug)
            .Field<&Hero8HandWeapon::impactGo>(kScript | kDebug)
            .Field<&Hero8HandWeapon::target>(kScript | kDebug)
            .Field<&Hero8HandWeapon::lastFireTime>(kScript | kDebug)
            .Method<&Hero8HandWeapon::Fire>()
            .Method<&Hero8HandWeapon::Aim>()
            .Method<&Hero8HandWeapon::StartFire>()
            .Method<&Hero8HandWeapon::StopFire>()
            .Method<&Hero8HandWeapon::RealStartFire>()
            .Method<&Hero8HandWeapon::RealStopFire>();
    }

    // bombRange is chained after the shared Hero9Skill members, and AddSpecCommanderBuff is made
    // callable by name.
    Hero9(Class<Hero9XinLingQiShi, Weapon>(reg, Hero9XinLingQiShi::kTypeName))
        .Field<&Hero9XinLingQiShi::bombRange>()
        .Method<&Hero9XinLingQiShi::AddSpecCommanderBuff>();
    Hero9(Class<Hero9GuangMingBiHu, Weapon>(reg, Hero9GuangMingBiHu::kTypeName));
    // firstFireCd and first are listed here by hand because this class does not go through the
    // Hero9 helper. groundLayerMask is a property because the view handles it as a plain int: the
    // getter hands out the mask's value and the setter assigns the int back, so a mask with only
    // layer 8 reads and writes as 256. Its accessors are lambdas, so its name is given as text.
    // summonMax keeps the default flags, while currentSummonCount passes kScript | kDebug.
    Class<Hero9SummonCrystal, SummonWeapon>(reg, Hero9SummonCrystal::kTypeName)
        .Field<&Hero9SummonCrystal::firstFireCd>()
        .Field<&Hero9SummonCrystal::first>(kScript | kDebug)
        .Property<[](const Hero9SummonCrystal& w) { return w.groundLayerMask.value; },
                  [](Hero9SummonCrystal& w, int mask) { w.groundLayerMask = mask; }>("groundLayerMask",
                                                                                     kScript | kDebug)
        .Field<&Hero9SummonCrystal::cellSize>()
        .Field<&Hero9SummonCrystal::radius>()
        .Field<&Hero9SummonCrystal::summonMax>()
        .Field<&Hero9SummonCrystal::currentSummonCount>(kScript | kDebug)
        .Method<&Hero9SummonCrystal::FindSummonPosition>();
    Class<Hero9SummonForcefield, SummonWeapon>(reg, Hero9SummonForcefield::kTypeName);
    Class<Hero9MainWeapon, RangeWeapon>(reg, Hero9MainWeapon::kTypeName);
    // This class lists its own fired and does not use the Hero9 helper, so firstFireCd and first
    // are not entered for it here.
    Class<Hero9CrystalWeapon, Weapon>(reg, Hero9CrystalWeapon::kTypeName)
        .Field<&Hero9CrystalWeapon::fired>(kScript | kDebug);
}

}  // namespace Battle
