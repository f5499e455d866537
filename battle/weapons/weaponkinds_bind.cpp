// Script and template view of the later weapon kinds: the beams and sweeps, the chain lasers, the staged
// dragon laser, the trap and landmine weapons and the numbered commander weapons.
#include <memory>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/weapons/ChainLaserBase.h"
#include "battle/weapons/Commander_weapon_t_1_6.h"
#include "battle/weapons/LaserWeapon.h"
#include "battle/weapons/RaySweepWeapon.h"
#include "battle/weapons/RaySweepWeapon1.h"
#include "battle/weapons/RayWeapon.h"
#include "battle/weapons/RayWeaponBoss.h"
#include "battle/weapons/Skin15RayWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/script/Bind.h"

template <>
struct engine::script::IsScriptValue<Battle::ChainLaserBase::LaserConnector> : std::true_type {};
template <>
struct engine::script::IsScriptValue<Battle::ChainLaserBase::Laser> : std::true_type {};

namespace Battle {

namespace {

using namespace engine::script;

// The members both chain lasers show under their own names.
template <class C>
C& Chain(C&& c) {
    return c.template Property<[](const ChainLaserBase& w) { return w.lasers; }>("lasers", kScript | kDebug)
        .template Field<&ChainLaserBase::targets>("targets", kScript | kDebug)
        .template Field<&ChainLaserBase::bullet2>("bullet2")
        .template Field<&ChainLaserBase::bounceRange>("bounceRange")
        .template Field<&ChainLaserBase::bounceDamageRate>("bounceDamageRate")
        .template Method<[](ChainLaserBase& w, ChainLaserBase::LaserConnector start,
                            ChainLaserBase::LaserConnector end,
                            bool first) { w.AddLaser(std::move(start), std::move(end), first); }>("AddLaser");
}

void RegisterBeams(TypeRegistry& reg) {
    using engine::Quaternion;
    Class<RayWeapon, Weapon>(reg, RayWeapon::kTypeName)
        .Field<&RayWeapon::bullet>("bullet")
        .Property<[](const RayWeapon& w) { return w.bulletLayerMask.value; },
                  [](RayWeapon& w, int mask) { w.bulletLayerMask = mask; }>("bulletLayerMask")
        .Field<&RayWeapon::outters>("outters")
        .Field<&RayWeapon::towerBase>("towerBase")
        .Field<&RayWeapon::towerGun>("towerGun")
        .Field<&RayWeapon::bulletGo>("bulletGo", kScript | kDebug)
        .Field<&RayWeapon::bulletPsr>("bulletPsr", kScript | kDebug)
        .Field<&RayWeapon::impactGo>("impactGo", kScript | kDebug)
        .Field<&RayWeapon::reloadTime>("reloadTime", kScript | kDebug)
        .Field<&RayWeapon::extraDamage>("extraDamage", kScript | kDebug)
        .Field<&RayWeapon::extraTime>("extraTime", kScript | kDebug)
        .Field<&RayWeapon::m_lastStartFireTime>("m_lastStartFireTime", kScript | kDebug)
        .Property<[](const RayWeapon& w) { return w.BulletLayerMask().value; },
                  [](RayWeapon& w, int mask) { w.SetBulletLayerMask(mask); }>("BulletLayerMask",
                                                                              kScript | kDebug)
        .Property<[](const RayWeapon& w) { return w.Bullet(); }>("Bullet", kScript | kDebug)
        .Method<[](RayWeapon& w, engine::RaycastHit hit, Quaternion rotate) { w.OnBulletHit(hit, rotate); }>(
            "OnBulletHit")
        .Method<&RayWeapon::StartReload>("StartReload")
        .Method<&RayWeapon::AutoSet>("AutoSet");

    Class<RayWeaponBoss, RayWeapon>(reg, RayWeaponBoss::kTypeName)
        .Field<&RayWeaponBoss::fireEffect>("fireEffect");

    Class<RaySweepWeapon, RayWeapon>(reg, RaySweepWeapon::kTypeName)
        .Field<&RaySweepWeapon::targetPos>("targetPos", kScript | kDebug)
        .Field<&RaySweepWeapon::dir>("dir", kScript | kDebug)
        .Field<&RaySweepWeapon::sweepSpeed>("sweepSpeed")
        .Field<&RaySweepWeapon::targets>("targets", kScript | kDebug)
        .Method<[](RaySweepWeapon& w) { w.StartSweep(); }>("StartSweep");

    Class<RaySweepWeapon1, RaySweepWeapon>(reg, RaySweepWeapon1::kTypeName);
}

void RegisterChains(TypeRegistry& reg) {
    using Connector = ChainLaserBase::LaserConnector;
    using Laser = ChainLaserBase::Laser;
    // Copies: a script reads the chain, it does not edit it.
    Class<Connector>(reg, "Battle.LaserWeapon.LaserConnector")
        .Constructor<[] { return Connector{}; }>()
        .Field<&Connector::unitId>("unitId", kScript | kDebug)
        .Field<&Connector::position>("position", kScript | kDebug)
        .Method<[](Connector& c) { return c.GetPosition(); }>("GetPosition");
    Class<Laser>(reg, "Battle.LaserWeapon.Laser")
        .Field<&Laser::start>("start", kScript | kDebug)
        .Field<&Laser::end>("end", kScript | kDebug)
        .Field<&Laser::bulletPsr>("bulletPsr", kScript | kDebug);

    Chain(Class<LaserWeapon, RayWeapon>(reg, LaserWeapon::kTypeName));
    Class<Skin15RayWeapon, LaserWeapon>(reg, Skin15RayWeapon::kTypeName)
        .Field<&Skin15RayWeapon::m_fixDamage>("m_fixDamage")
        .Field<&Skin15RayWeapon::m_maxHpPercent>("m_maxHpPercent");
    Chain(Class<Commander_weapon_t_1_6, RayWeapon>(reg, Commander_weapon_t_1_6::kTypeName));
}

}  // namespace

void RegisterWeaponKindTypes(TypeRegistry& reg) {
    RegisterBeams(reg);
    RegisterChains(reg);
}

}  // namespace Battle
