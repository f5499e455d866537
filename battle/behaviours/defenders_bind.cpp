// Script view of the heroes, the fighting, healing and barrack towers, the healer and the summon weapon.
#include <optional>

#include "battle/BattleTypes.h"
#include "battle/attributes/DefendAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/barrack/Barrack.h"
#include "battle/behaviours/CloneDefendBehavior.h"
#include "battle/behaviours/Hero7DefendBehaviour.h"
#include "battle/behaviours/Hero8Behavior.h"
#include "battle/behaviours/Hero9CrstalBehaviour.h"
#include "battle/behaviours/HeroDefendBehaviour.h"
#include "battle/behaviours/HeroDefendMixedWeaponBehaviour.h"
#include "battle/behaviours/HeroFlyDefendBehaviour.h"
#include "battle/behaviours/HeroSummonBehaviour.h"
#include "battle/behaviours/HeroTransformerDefendBeHaviour.h"
#include "battle/behaviours/SingleFireBehaviour.h"
#include "battle/behaviours/TowerInFireBehaviour.h"
#include "battle/behaviours/TowerInHealBehaviour.h"
#include "battle/behaviours/TowerInSpawnBehaviour.h"
#include "battle/behaviours/UnitHealBehaviour.h"
#include "battle/units/Unit.h"
#include "battle/weapons/SummonWeapon.h"
#include "config/tables/TableScript.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/script/Bind.h"

namespace Battle {

namespace {

// The members every defender shows under its own name.
template <class C>
C& Defender(C&& c) {
    using namespace engine::script;
    using D = DefenderBehaviour;
    // These fields come from DefenderBehaviour, so the bound class must derive from it. weapons
    // and anim are left out, and each defender that has them binds its own. The returned reference
    // is valid only within the calling statement when a temporary is passed.
    return c.template Field<&D::curWeapon>(kScript | kDebug)
        .template Field<&D::defendAttr>(kScript | kDebug)
        .template Field<&D::idleTime>(kScript | kDebug);
}

}  // namespace

// BaseBehaviour, the parent of most types here, is registered in RegisterBehaviourTypes and not
// again in this function. Within it, parents again precede their children: the hero before Hero7,
// the fire tower before the crystal.
void RegisterDefenderTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    using Hero = HeroDefendBehaviour;
    // Registered with the defender fields included, so Hero7 below has them through its parent.
    Defender(Class<Hero, BaseBehaviour>(reg, Hero::kTypeName))
        .Field<&Hero::weapons>(kScript | kDebug)
        .Field<&Hero::anim>(kScript | kDebug)
        .Field<&Hero::expendRange>()
        .Field<&Hero::canAttackShip>()
        .Method<&Hero::DoDefend>();
    using Hero7 = behaviours::Hero7DefendBehaviour;
    // Names Hero as parent, so Defender is not applied a second time and only the one extra field
    // is listed.
    Class<Hero7, Hero>(reg, Hero7::kTypeName).Field<&Hero7::hero7invisible>();

    using Clone = CloneDefendBehavior;
    // A clone is registered beside the hero, not under it: weapons, anim and canAttackShip are
    // bound afresh, and expendRange is absent.
    Defender(Class<Clone, BaseBehaviour>(reg, Clone::kTypeName))
        .Field<&Clone::weapons>(kScript | kDebug)
        .Field<&Clone::anim>(kScript | kDebug)
        .Field<&Clone::host>(kScript | kDebug)
        .Field<&Clone::navMeshAgent>(kScript | kDebug)
        .Field<&Clone::canAttackShip>()
        .Method<&Clone::UpdateCloneDefend>();

    using Mixed = HeroDefendMixedWeaponBehaviour;
    Defender(Class<Mixed, BaseBehaviour>(reg, Mixed::kTypeName))
        .Field<&Mixed::weapons>(kScript | kDebug)
        .Field<&Mixed::anim>(kScript | kDebug)
        .Field<&Mixed::m_rotateRoot>()
        .Method<&Mixed::DoSelf>();

    using Fly = HeroFlyDefendBehaviour;
    // FlyHeight is a method in C++ but a property for scripts: each read calls it, and without a
    // setter it cannot be assigned.
    Defender(Class<Fly, BaseBehaviour>(reg, Fly::kTypeName))
        .Field<&Fly::weapons>(kScript | kDebug)
        .Field<&Fly::anim>(kScript | kDebug)
        .Field<&Fly::host>(kScript | kDebug)
        .Property<[](const Fly& f) { return f.FlyHeight(); }>("FlyHeight", kScript | kDebug)
        .Method<&Fly::DoSelf>();

    using Tr = HeroTransformerDefendBeHaviour;
    // There is no weapons list here; the three weapons are bound by name. A script that reads 0
    // from turretDuration cannot tell an unread duration from one that really is 0.
    Defender(Class<Tr, BaseBehaviour>(reg, Tr::kTypeName))
        .Field<&Tr::anim>(kScript | kDebug)
        .Field<&Tr::rotate>(kScript | kDebug)
        .Field<&Tr::isTransforming>(kScript | kDebug)
        .Field<&Tr::isTurretMode>(kScript | kDebug)
        .Field<&Tr::robotDuration>()
        // Unread (no second skill argument yet) reads 0; nil forgets it, so the next frame reads it again.
        .Property<[](const Tr& t) { return t.turretDuration.value_or(0.f); },
                  [](Tr& t, std::optional<float> v) { t.turretDuration = v; }>("turretDuration",
                                                                               kScript | kDebug)
        .Field<&Tr::time>(kScript | kDebug)
        .Field<&Tr::robotWeapon>(kScript | kDebug)
        .Field<&Tr::turretWeapon>(kScript | kDebug)
        .Field<&Tr::heatWeapon>(kScript | kDebug)
        .Method<&Tr::SetTurretDuration>()
        .Method<&Tr::ToTurret>()
        .Method<&Tr::ToRobot>();

    // Bound without Defender, so scripts see curWeapon but neither defendAttr nor idleTime; the
    // same holds for the fire tower and the summoning hero below.
    Class<SingleFireBehaviour, BaseBehaviour>(reg, SingleFireBehaviour::kTypeName)
        .Field<&SingleFireBehaviour::curWeapon>(kScript | kDebug)
        .Method<&SingleFireBehaviour::DoSelf>();
    Class<TowerInFireBehaviour, BaseBehaviour>(reg, TowerInFireBehaviour::kTypeName)
        .Field<&TowerInFireBehaviour::curWeapon>(kScript | kDebug)
        .Method<&TowerInFireBehaviour::DoFire>();
    // Adds nothing of its own: curWeapon and DoFire come with the parent, which therefore has to
    // be registered first.
    Class<Hero9CrstalBehaviour, TowerInFireBehaviour>(reg, Hero9CrstalBehaviour::kTypeName);
    Class<Hero8Behavior, BaseBehaviour>(reg, Hero8Behavior::kTypeName).Field<&Hero8Behavior::waitTime>();
    Class<HeroSummonBehaviour, BaseBehaviour>(reg, HeroSummonBehaviour::kTypeName)
        .Field<&HeroSummonBehaviour::curWeapon>(kScript | kDebug)
        .Method<&HeroSummonBehaviour::UpdateHeroSummon>();

    using Heal = TowerInHealBehaviour;
    // The duration and the two rates use the default flags, while the references and the timer are
    // flagged kScript | kDebug.
    Class<Heal, BaseBehaviour>(reg, Heal::kTypeName)
        .Field<&Heal::anim>(kScript | kDebug)
        .Field<&Heal::healBuffDuration>()
        .Field<&Heal::healBuffRate>()
        .Field<&Heal::wallShieldRate>()
        .Field<&Heal::weaponAttr>(kScript | kDebug)
        .Field<&Heal::time>(kScript | kDebug)
        .Method<&Heal::UpdateTowerHeal>();

    using Spawn = TowerInSpawnBehaviour;
    // soldierDef is a bare pointer to a table row, so it is wrapped in a ScriptRow on every read;
    // the wrapper holds null while the row is missing. It has no setter, and it alone here is
    // flagged kScript without kDebug.
    Class<Spawn, BaseBehaviour>(reg, Spawn::kTypeName)
        .Field<&Spawn::soldier>()
        .Field<&Spawn::spawned>(kScript | kDebug)
        .Property<[](const Spawn& s) { return table::ScriptRow{s.soldierDef}; }>("soldierDef", kScript)
        .Field<&Spawn::barrack>(kScript | kDebug)
        .Field<&Spawn::lastReliveTime>(kScript | kDebug)
        .Field<&Spawn::AirMoveSpeedInit>(kScript | kDebug)
        .Method<&Spawn::DoSpawn>()
        .Method<&Spawn::SpawnSoldider>()
        .Method<&Spawn::ReliveSoldider>();

    using Healer = UnitHealBehaviour;
    // Scripts that call UpdateUnitHeal bypass the pull and hold tests of Update_Behaviour, and
    // without a target they advance the search timer once more in that frame. FindTarget picks at
    // once, without the wait. A new bulletName takes effect at the next enable, when the beam is
    // requested, and setting isHealing with a target skips the range test.
    Class<Healer, BaseBehaviour>(reg, Healer::kTypeName)
        .Field<&Healer::target>(kScript | kDebug)
        .Field<&Healer::findTargetInterval>()
        .Field<&Healer::outter>()
        .Field<&Healer::range>()
        .Field<&Healer::healBuffUpdateInterval>()
        .Field<&Healer::time>(kScript | kDebug)
        .Field<&Healer::healBullet>(kScript | kDebug)
        .Field<&Healer::bulletPsr>(kScript | kDebug)
        .Field<&Healer::isHealing>(kScript | kDebug)
        .Field<&Healer::registrDeadEvent>(kScript | kDebug)
        .Field<&Healer::bulletName>()
        .Method<&Healer::UpdateUnitHeal>()
        .Method<&Healer::IsTargetHealthFull>()
        .Method<&Healer::FindTarget>()
        .Method<&Healer::DespawnBullet>()
        .Method<&Healer::OnDespawnAllUnits>();

    using Sw = SummonWeapon;
    // The parent is Weapon, not a behaviour. The model and the air limit use the default flags;
    // the running count and the two progress flags are kScript | kDebug.
    Class<Sw, Weapon>(reg, Sw::kTypeName)
        .Field<&Sw::summonModel>()
        .Field<&Sw::summonMaxAir>()
        .Field<&Sw::currentSummonNum>(kScript | kDebug)
        .Field<&Sw::summoned>(kScript | kDebug)
        .Field<&Sw::isLoadPool>(kScript | kDebug)
        .Method<&Sw::Summon>();
}

}  // namespace Battle
