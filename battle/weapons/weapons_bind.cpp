// Script and template view of the weapon base, the ranged and melee weapons and the weapon classes the battle
// core names.
#include <memory>
#include <optional>

#include "battle/BattleTypes.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/Projectile.h"
#include "battle/units/Unit.h"
#include "battle/weapons/BlackholeWeapon.h"
#include "battle/weapons/BurnWeapon.h"
#include "battle/weapons/Enemy31MeleeWeapon.h"
#include "battle/weapons/EnemySummonWeapon.h"
#include "battle/weapons/Hero8ShieldWeapon.h"
#include "battle/weapons/MeleeWeapon.h"
#include "battle/weapons/RangeWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/script/Bind.h"

namespace Battle {

namespace {

// The members every close-combat kind shows under its own name.
template <class C>
C& Melee(C&& c) {
    using namespace engine::script;
    return c.template Field<&MeleeBase::hitBack>("hitBack")
        .template Field<&MeleeBase::hostRaduis>("hostRaduis", kScript | kDebug)
        .template Field<&MeleeBase::fired>("fired", kScript | kDebug)
        .template Field<&MeleeBase::searchRange>("searchRange")
        .template Field<&MeleeBase::m_hitLimit>("m_hitLimit")
        .template Method<&MeleeBase::SerachEnemy>("SerachEnemy")
        .template Method<&MeleeBase::MeeleCanFire>("MeeleCanFire");
}

}  // namespace

void RegisterWeaponTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::Quaternion;
    using engine::Vector3;

    Enum<WeaponTriggerType>(reg, "Battle.WeaponTriggerType")
        .Value("Cd", WeaponTriggerType::Cd)
        .Value("NormalAttack", WeaponTriggerType::NormalAttack);

    Class<Weapon, engine::Behaviour>(reg, Weapon::kTypeName)
        .Field<&Weapon::target>("target", kScript | kDebug)
        .Field<&Weapon::targetTag>("targetTag")
        .Field<&Weapon::excludeTargetTag>("excludeTargetTag")
        .Field<&Weapon::targetTeam>("targetTeam", kScript | kDebug)
        .Field<&Weapon::targetRule>("targetRule")
        .Field<&Weapon::aimDir>("aimDir")
        .Field<&Weapon::triggerType>("triggerType")
        .Field<&Weapon::impact>("impact")
        .Field<&Weapon::fireSound>("fireSound")
        .Field<&Weapon::hitSound>("hitSound")
        .Field<&Weapon::fireSoundInterval>("fireSoundInterval")
        .Field<&Weapon::animName>("animName")
        .Field<&Weapon::standAnimName>("standAnimName")
        .Field<&Weapon::fireDuration>("fireDuration")
        .Field<&Weapon::fireActionTime>("fireActionTime")
        .Field<&Weapon::realFireActionTime>("realFireActionTime", kScript | kDebug)
        .Field<&Weapon::realFireDuration>("realFireDuration", kScript | kDebug)
        .Field<&Weapon::lastStartFireTime>("lastStartFireTime", kScript | kDebug)
        .Field<&Weapon::lastFireTime>("lastFireTime", kScript | kDebug)
        .Field<&Weapon::host>("host")
        .Field<&Weapon::attr>("attr", kScript | kDebug)
        .Field<&Weapon::weaponAttr>("weaponAttr", kScript | kDebug)
        .Field<&Weapon::autoFindTarget>("autoFindTarget")
        .Field<&Weapon::isFiring>("isFiring", kScript | kDebug)
        .Field<&Weapon::fireSounds>("fireSounds", kScript | kDebug)
        .Field<&Weapon::hitSounds>("hitSounds", kScript | kDebug)
        .Field<&Weapon::lastFireSoundTime>("lastFireSoundTime", kScript | kDebug)
        .Field<&Weapon::seed>("seed", kDebug)
        .Field<&Weapon::lastSetSeed>("lastSetSeed", kDebug)
        .Property<[](const Weapon& w) { return w.Impact(); }>("Impact", kScript | kDebug)
        .Method<&Weapon::CanFire>("CanFire")
        .Method<&Weapon::CanUse>("CanUse")
        .Method<[](Weapon& w) { return w.Aim(); }>("Aim")
        .Method<[](Weapon& w, Vector3 p) { return w.Aim(p); }>("Aim")
        .Method<[](Weapon& w) { w.Fire(); }>("Fire")
        .Method<&Weapon::CheckTarget>("CheckTarget")
        .Method<&Weapon::IsStateValid>("IsStateValid")
        .Method<&Weapon::TryTrigger>("TryTrigger")
        .Method<&Weapon::StartFire>("StartFire")
        .Method<&Weapon::StopFire>("StopFire")
        .Method<[](Weapon& w, std::shared_ptr<UnitId> unit) { w.DamageTarget(unit); }>("DamageTarget")
        .Method<&Weapon::GetSeed>("GetSeed")
        .Method<[](Weapon& w, std::vector<std::string> sounds) { w.TryPlaySound(sounds); }>("TryPlaySound")
        .Method<&Weapon::TryPlayFireSound>("TryPlayFireSound")
        .Method<&Weapon::TryPlayHitSound>("TryPlayHitSound");

    Class<RangeWeapon, Weapon>(reg, RangeWeapon::kTypeName)
        .Field<&RangeWeapon::bulletCount>("bulletCount")
        .Field<&RangeWeapon::missImpact>("missImpact")
        .Field<&RangeWeapon::bullet>("bullet")
        .Field<&RangeWeapon::minRayLen>("minRayLen")
        .Field<&RangeWeapon::bulletLifeTime>("bulletLifeTime")
        .Property<[](const RangeWeapon& w) { return w.bulletLayerMask.value; },
                  [](RangeWeapon& w, int mask) { w.bulletLayerMask = mask; }>("bulletLayerMask")
        .Field<&RangeWeapon::outters>("outters")
        .Field<&RangeWeapon::towerBase>("towerBase")
        .Field<&RangeWeapon::towerGun>("towerGun")
        .Field<&RangeWeapon::rotateImpact>("rotateImpact")
        .Field<&RangeWeapon::bigWeapon>("bigWeapon")
        .Field<&RangeWeapon::bulletTypeStr>("bulletTypeStr")
        .Field<&RangeWeapon::isStun>("isStun")
        .Field<&RangeWeapon::isStunBulletCount>("isStunBulletCount")
        .Field<&RangeWeapon::addBuffs>("addBuffs")
        .Field<&RangeWeapon::bulletSputteringRange>("bulletSputteringRange")
        .Field<&RangeWeapon::sputteringBullet>("sputteringBullet")
        .Field<&RangeWeapon::delayGroundTime>("delayGroundTime")
        .Field<&RangeWeapon::hitBack>("hitBack")
        .Field<&RangeWeapon::outIndex>("outIndex", kScript | kDebug)
        .Field<&RangeWeapon::reloadTime>("reloadTime", kScript | kDebug)
        .Field<&RangeWeapon::needReloadTime>("needReloadTime", kScript | kDebug)
        // A kind reaches scripts by its script name.
        .Property<[](const RangeWeapon& w) {
            return std::string(w.bulletType ? w.bulletType->typeName : "");
        }>("bulletType", kScript | kDebug)
        .Property<[](const RangeWeapon& w) { return w.BulletLayerMask().value; },
                  [](RangeWeapon& w, int mask) { w.SetBulletLayerMask(mask); }>("BulletLayerMask",
                                                                                kScript | kDebug)
        .Property<[](const RangeWeapon& w) { return w.Bullet(); }>("Bullet", kScript | kDebug)
        .Property<[](const RangeWeapon& w) { return std::string(w.DefaultBulletType().typeName); }>(
            "DefaultBulletType", kScript | kDebug)
        .Method<[](RangeWeapon& w, Projectile* p, Vector3 position, std::shared_ptr<UnitId> unit) {
            w.OnBulletHit(p, position, unit);
        }>("OnBulletHit")
        .Method<[](RangeWeapon& w, engine::RaycastHit hit, Quaternion rotate, Projectile* p) {
            w.OnBulletHit(hit, rotate, p);
        }>("OnBulletHit")
        .Method<[](RangeWeapon& w, Unit* unit) { w.HitTarget(unit); }>("HitTarget")
        .Method<[](RangeWeapon& w, Unit* unit) { w.CheckBulletEffect(unit); }>("CheckBulletEffect")
        .Method<&RangeWeapon::GetLaunchVelocity>("GetLaunchVelocity")
        .Method<[](RangeWeapon& w, engine::Transform* outter, Quaternion rotate) {
            w.SpawnBullet(outter, rotate);
        }>("SpawnBullet")
        .Method<[](RangeWeapon& w, Vector3 center) { w.Bomb(center); }>("Bomb")
        .Method<[](RangeWeapon& w, Vector3 center, float range) { w.Bomb(center, range); }>("Bomb")
        .Method<[](RangeWeapon& w, Unit* unit) { w.BulletHitAddBuff(unit); }>("BulletHitAddBuff")
        .Method<[](RangeWeapon& w, Vector3 p) { w.Fire(p); }>("Fire")
        .Method<&RangeWeapon::SetBulletType>("SetBulletType")
        .Method<&RangeWeapon::StartReload>("StartReload")
        .Method<[](RangeWeapon& w, Unit* unit) { w.HitUnit(unit); }>("HitUnit")
        .Method<&RangeWeapon::SpawnImpact>("SpawnImpact")
        .Method<&RangeWeapon::BombAndStun>("BombAndStun")
        .Method<&RangeWeapon::AutoSet>("AutoSet");

    Melee(Class<MeleeWeapon, Weapon>(reg, MeleeWeapon::kTypeName))
        .Field<&MeleeWeapon::fireLength>("fireLength")
        .Field<&MeleeWeapon::m_canBomb>("m_canBomb")
        .Property<[](const MeleeWeapon& w) { return w.m_bombMask.value; },
                  [](MeleeWeapon& w, int mask) { w.m_bombMask = mask; }>("m_bombMask")
        .Method<[](MeleeWeapon& w, std::shared_ptr<UnitId> unit) { w.Bomb(unit); }>("Bomb");

    Melee(Class<Enemy31MeleeWeapon, Weapon>(reg, Enemy31MeleeWeapon::kTypeName))
        .Field<&Enemy31MeleeWeapon::damageRange>("damageRange")
        .Field<&Enemy31MeleeWeapon::Degree>("Degree")
        .Method<&Enemy31MeleeWeapon::DamageSectorEnemy>("DamageSectorEnemy")
        .StaticMethod<&Enemy31MeleeWeapon::GetAngle>("GetAngle");

    Class<BlackholeWeapon, RangeWeapon>(reg, BlackholeWeapon::kTypeName)
        .Property<[](const BlackholeWeapon& w) { return w.groundLayerMask.value; },
                  [](BlackholeWeapon& w, int mask) { w.groundLayerMask = mask; }>("groundLayerMask",
                                                                                  kScript | kDebug)
        .Method<[](BlackholeWeapon& w, float extra, engine::GameObject* field) {
            w.DoCommanderEffect(extra, field);
        }>("DoCommanderEffect");

    Class<BurnWeapon, Weapon>(reg, BurnWeapon::kTypeName)
        .Field<&BurnWeapon::BurnRange>("BurnRange")
        .Field<&BurnWeapon::BurnRate>("BurnRate")
        .Field<&BurnWeapon::fired>("fired", kScript | kDebug)
        .Method<&BurnWeapon::OnBurn>("OnBurn");

    Class<EnemySummonWeapon, Weapon>(reg, EnemySummonWeapon::kTypeName)
        .Field<&EnemySummonWeapon::enemyId>("enemyId")
        .Field<&EnemySummonWeapon::count>("count")
        .Field<&EnemySummonWeapon::offsetForward>("offsetForward")
        .Field<&EnemySummonWeapon::summoned>("summoned", kScript | kDebug)
        .Method<&EnemySummonWeapon::Summon>("Summon");

    Class<Hero8ShieldWeapon, Weapon>(reg, Hero8ShieldWeapon::kTypeName)
        .Method<[](Hero8ShieldWeapon& w, std::shared_ptr<UnitId> attacker, float damage) {
            w.OnDamage(std::move(attacker), damage);
        }>("OnDamage");
}

}  // namespace Battle
