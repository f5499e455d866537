// Script and template view of the later weapon kinds: the beams and sweeps, the chain lasers, the staged
// dragon laser, the trap and landmine weapons and the numbered commander weapons.
#include <memory>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/projectiles/Projectile.h"
#include "battle/weapons/ChainLaserBase.h"
#include "battle/weapons/Commander_weapon_t_1_6.h"
#include "battle/weapons/LandmineWeapon.h"
#include "battle/weapons/LaserWeapon.h"
#include "battle/weapons/RaySweepWeapon.h"
#include "battle/weapons/RaySweepWeapon1.h"
#include "battle/weapons/RayWeapon.h"
#include "battle/weapons/RayWeaponBoss.h"
#include "battle/weapons/Skin15RayWeapon.h"
#include "battle/weapons/TrapWeapon.h"
#include "battle/weapons/Weapon119.h"
#include "battle/weapons/Weapon120.h"
#include "battle/weapons/Weapon121.h"
#include "battle/weapons/Weapon122.h"
#include "battle/weapons/Weapon124.h"
#include "battle/weapons/Weapon125.h"
#include "battle/weapons/Weapon126.h"
#include "battle/weapons/Weapon129.h"
#include "battle/weapons/Weapon130.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/script/Bind.h"

// Declares the beam, chain, ground and numbered weapon classes to the type registry. Four private
// functions each handle one family, and RegisterWeaponKindTypes runs them in turn on the same
// registry. RayWeapon is declared first because the sweeps, the chain lasers and some of the
// numbered weapons name it as their base. The two chain structs are marked as script values up
// front, since the later registrations pass them by value between scripts and weapons.
template <>
struct engine::script::IsScriptValue<Battle::ChainLaserBase::LaserConnector> : std::true_type {};
// An explicit specialization has to be declared before the first use that would instantiate the
// primary template, and in a namespace that encloses engine::script. That is why both stand at
// global scope above namespace Battle; moving them below the registrations or inside Battle would
// break the program.
template <>
struct engine::script::IsScriptValue<Battle::ChainLaserBase::Laser> : std::true_type {};

namespace Battle {

namespace {

using namespace engine::script;

// The members both chain lasers show under their own names.
template <class C>
C& Chain(C&& c) {
    // The getter's return type is deduced, so it hands back a copy of lasers, and changing that
    // copy leaves the weapon's chain alone. The template keyword is required because c has a
    // dependent type. The result is a reference to the object passed in, so a caller that passes a
    // temporary may go on chaining only within the same full expression.
    return c.template Property<[](const ChainLaserBase& w) { return w.lasers; }>("lasers", kScript | kDebug)
        .template Field<&ChainLaserBase::targets>(kScript | kDebug)
        .template Field<&ChainLaserBase::bullet2>()
        .template Field<&ChainLaserBase::bounceRange>()
        .template Field<&ChainLaserBase::bounceDamageRate>()
        .template Method<[](ChainLaserBase& w, ChainLaserBase::LaserConnector start,
                            ChainLaserBase::LaserConnector end,
                            bool first) { w.AddLaser(std::move(start), std::move(end), first); }>("AddLaser");
}

// The base RayWeapon comes first, then the classes built on it, with RaySweepWeapon ahead of
// RaySweepWeapon1.
void RegisterBeams(TypeRegistry& reg) {
    using engine::Quaternion;
    // Two mask properties differ only in the case of the first letter: bulletLayerMask reads and
    // writes the field itself, while BulletLayerMask goes through the getter and
    // SetBulletLayerMask. Both cross to scripts as a plain int. Bullet has a getter only, so it
    // cannot be assigned, unlike the bullet field.
    Class<RayWeapon, Weapon>(reg, RayWeapon::kTypeName)
        .Field<&RayWeapon::bullet>()
        .Property<[](const RayWeapon& w) { return w.bulletLayerMask.value; },
                  [](RayWeapon& w, int mask) { w.bulletLayerMask = mask; }>("bulletLayerMask")
        .Field<&RayWeapon::outters>()
        .Field<&RayWeapon::towerBase>()
        .Field<&RayWeapon::towerGun>()
        .Field<&RayWeapon::bulletGo>(kScript | kDebug)
        .Field<&RayWeapon::bulletPsr>(kScript | kDebug)
        .Field<&RayWeapon::impactGo>(kScript | kDebug)
        .Field<&RayWeapon::reloadTime>(kScript | kDebug)
        .Field<&RayWeapon::extraDamage>(kScript | kDebug)
        .Field<&RayWeapon::extraTime>(kScript | kDebug)
        .Field<&RayWeapon::m_lastStartFireTime>(kScript | kDebug)
        .Property<[](const RayWeapon& w) { return w.BulletLayerMask().value; },
                  [](RayWeapon& w, int mask) { w.SetBulletLayerMask(mask); }>("BulletLayerMask",
                                                                              kScript | kDebug)
        .Property<[](const RayWeapon& w) { return w.Bullet(); }>("Bullet", kScript | kDebug)
        .Method<[](RayWeapon& w, engine::RaycastHit hit, Quaternion rotate) { w.OnBulletHit(hit, rotate); }>(
            "OnBulletHit")
        .Method<&RayWeapon::StartReload>()
        .Method<&RayWeapon::AutoSet>();

    Class<RayWeaponBoss, RayWeapon>(reg, RayWeaponBoss::kTypeName).Field<&RayWeaponBoss::fireEffect>();

    // targetPos, dir and targets are limited to kScript | kDebug; sweepSpeed alone keeps the
    // default exposure. The StartSweep lambda passes no arguments and returns nothing to the
    // script.
    Class<RaySweepWeapon, RayWeapon>(reg, RaySweepWeapon::kTypeName)
        .Field<&RaySweepWeapon::targetPos>(kScript | kDebug)
        .Field<&RaySweepWeapon::dir>(kScript | kDebug)
        .Field<&RaySweepWeapon::sweepSpeed>()
        .Field<&RaySweepWeapon::targets>(kScript | kDebug)
        .Method<[](RaySweepWeapon& w) { w.StartSweep(); }>("StartSweep");

    Class<RaySweepWeapon1, RaySweepWeapon>(reg, RaySweepWeapon1::kTypeName);
}

// The two value types are declared before the weapons whose members carry them.
void RegisterChains(TypeRegistry& reg) {
    using Connector = ChainLaserBase::LaserConnector;
    using Laser = ChainLaserBase::Laser;
    // Copies: a script reads the chain, it does not edit it.
    Class<Connector>(reg, "Battle.LaserWeapon.LaserConnector")
        .Constructor<[] { return Connector{}; }>()
        .Field<&Connector::unitId>(kScript | kDebug)
        .Field<&Connector::position>(kScript | kDebug)
        .Method<[](Connector& c) { return c.GetPosition(); }>("GetPosition");
    // Unlike the connector, no constructor is registered here: a script reads lasers from a weapon
    // and adds one by passing two connectors to AddLaser.
    Class<Laser>(reg, "Battle.LaserWeapon.Laser")
        .Field<&Laser::start>(kScript | kDebug)
        .Field<&Laser::end>(kScript | kDebug)
        .Field<&Laser::bulletPsr>(kScript | kDebug);

    // The temporary Class object lives until the semicolon, which covers everything Chain does
    // with it.
    Chain(Class<LaserWeapon, RayWeapon>(reg, LaserWeapon::kTypeName));
    // Its registered base is LaserWeapon, which already shows the chain members, so it does not go
    // through Chain again.
    Class<Skin15RayWeapon, LaserWeapon>(reg, Skin15RayWeapon::kTypeName)
        .Field<&Skin15RayWeapon::m_fixDamage>()
        .Field<&Skin15RayWeapon::m_maxHpPercent>();
    // This class extends RayWeapon directly and would inherit nothing from LaserWeapon's entry, so
    // Chain runs a second time for it.
    Chain(Class<Commander_weapon_t_1_6, RayWeapon>(reg, Commander_weapon_t_1_6::kTypeName));
}

// Both classes name ParabolaWeapon as their base, whose own entry is made by
// RegisterRangedWeaponTypes.
void RegisterGround(TypeRegistry& reg) {
    using engine::Quaternion;
    Class<TrapWeapon, ParabolaWeapon>(reg, TrapWeapon::kTypeName)
        .Field<&TrapWeapon::createTrap>()
        .Method<[](TrapWeapon& w, engine::RaycastHit hit, Quaternion rotate) {
            // The lambda fixes the two-argument form of the call and drops any result.
            w.RangeWeaponBulletHit(hit, rotate);
        }>("RangeWeaponBulletHit");
    Class<LandmineWeapon, ParabolaWeapon>(reg, LandmineWeapon::kTypeName)
        .Field<&LandmineWeapon::minRange>()
        .Field<&LandmineWeapon::maxRange>()
        .Field<&LandmineWeapon::createMineCount>(kScript | kDebug)
        .Field<&LandmineWeapon::createMineId>(kScript | kDebug);
}

void RegisterNumbered(TypeRegistry& reg) {
    using engine::Vector3;
    // The static getter takes no weapon and builds a new std::string on each read.
    Class<Weapon119, RangeWeapon>(reg, Weapon119::kTypeName)
        .Field<&Weapon119::bombRate>()
        .Field<&Weapon119::bombRange>()
        .StaticProperty<[] { return std::string(Weapon119::specBulletName); }>("specBulletName");
    Class<Weapon120, RayWeapon>(reg, Weapon120::kTypeName)
        .Field<&Weapon120::damageIncRate>()
        .Field<&Weapon120::incChangeTime>()
        .Field<&Weapon120::bullets>(kScript | kDebug)
        .Field<&Weapon120::bulletImpacts>(kScript | kDebug)
        .Field<&Weapon120::maxIncCount>()
        .Field<&Weapon120::newBulletGo>(kScript | kDebug)
        .Field<&Weapon120::newImpactGo>(kScript | kDebug)
        .Field<&Weapon120::incIndex>(kScript | kDebug)
        .Field<&Weapon120::incTime>(kScript | kDebug)
        .Field<&Weapon120::lastTarget>(kScript | kDebug);
    Class<Weapon121, ParabolaWeapon>(reg, Weapon121::kTypeName).Field<&Weapon121::poisonDamageRate>();
    Class<Weapon122, RangeWeapon>(reg, Weapon122::kTypeName)
        .Field<&Weapon122::damageIncRate>()
        .Field<&Weapon122::spreadScale>()
        .Field<&Weapon122::attackCount>(kScript | kDebug);
    // maxLength belongs to the class, not to one weapon, hence StaticProperty among the instance
    // fields.
    Class<Weapon124, RangeWeapon>(reg, Weapon124::kTypeName)
        .Field<&Weapon124::damageRate>()
        .StaticProperty<&Weapon124::maxLength>()
        .Field<&Weapon124::halfSize>()
        .Field<&Weapon124::bulletGo>(kScript | kDebug)
        .Field<&Weapon124::hited>(kScript | kDebug)
        .Field<&Weapon124::targetPosition>(kScript | kDebug);
    // The base is plain Weapon, so none of the RangeWeapon or RayWeapon members appear on it.
    Class<Weapon125, Weapon>(reg, Weapon125::kTypeName).Field<&Weapon125::duration>();
    Class<Weapon126, RangeWeapon>(reg, Weapon126::kTypeName).Field<&Weapon126::damageRate>();
    // TrySpawnBullet is registered twice under one name, once for each argument list. With a
    // target alone, the damage is left to the C++ call; with a target and a float, the script's
    // number is passed on.
    Class<Weapon129, RangeWeapon>(reg, Weapon129::kTypeName)
        .Field<&Weapon129::triggerRate>()
        .Method<[](Weapon129& w, std::shared_ptr<UnitId> target) { w.TrySpawnBullet(std::move(target)); }>(
            "TrySpawnBullet")
        .Method<[](Weapon129& w, std::shared_ptr<UnitId> target, float damage) {
            w.TrySpawnBullet(std::move(target), damage);
        }>("TrySpawnBullet");
    Class<Weapon130, RayWeapon>(reg, Weapon130::kTypeName).Field<&Weapon130::m_skillAnim>();
}

}  // namespace

// The order keeps each base declared in this file ahead of its derived classes: Weapon120 in the
// last call, for example, relies on the RayWeapon entry from the first.
void RegisterWeaponKindTypes(TypeRegistry& reg) {
    RegisterBeams(reg);
    RegisterChains(reg);
    RegisterGround(reg);
    RegisterNumbered(reg);
}

}  // namespace Battle
