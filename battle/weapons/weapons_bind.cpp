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
    // No string names are passed, so each name can only come from the member pointer. Renaming
    // hostRaduis or SerachEnemy in C++ would therefore change the name that scripts and templates
    // use. The pointers are to MeleeBase members, which lets one list serve several weapon classes
    // without MeleeBase having an entry of its own. The returned reference lets the caller add its
    // own members in the same statement.
    return c.template Field<&MeleeBase::hitBack>()
        .template Field<&MeleeBase::hostRaduis>(kScript | kDebug)
        .template Field<&MeleeBase::fired>(kScript | kDebug)
        .template Field<&MeleeBase::searchRange>()
        .template Field<&MeleeBase::m_hitLimit>()
        .template Method<&MeleeBase::SerachEnemy>()
        .template Method<&MeleeBase::MeeleCanFire>();
}

}  // namespace

// Declares the trigger enum, then Weapon, then the classes that extend it. RangeWeapon precedes
// BlackholeWeapon, which names it as its base. A new weapon class belongs after the entry of its
// base to keep this order.
void RegisterWeaponTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::Quaternion;
    using engine::Vector3;

    // The value names are written out as strings, so renaming an enumerator in C++ leaves them
    // unchanged, and a new enumerator has no name here until it gets its own Value line.
    Enum<WeaponTriggerType>(reg, "Battle.WeaponTriggerType")
        .Value("Cd", WeaponTriggerType::Cd)
        .Value("NormalAttack", WeaponTriggerType::NormalAttack);

    // Three exposures are in use: the default, kScript | kDebug for fields such as isFiring and
    // lastFireTime, and kDebug alone for seed and lastSetSeed, which scripts reach only through
    // GetSeed. Impact is a read-only property over the getter, separate from the assignable impact
    // field. Aim has two entries, with and without a point, and both return the call's result; the
    // Fire, DamageTarget and TryPlaySound lambdas return nothing. Lambdas are used where one
    // overload or argument list has to be picked, and since they carry no member name, each is
    // given one as a string.
    Class<Weapon, engine::Behaviour>(reg, Weapon::kTypeName)
        .Field<&Weapon::target>(kScript | kDebug)
        .Field<&Weapon::targetTag>()
        .Field<&Weapon::excludeTargetTag>()
        .Field<&Weapon::targetTeam>(kScript | kDebug)
        .Field<&Weapon::targetRule>()
        .Field<&Weapon::aimDir>()
        .Field<&Weapon::triggerType>()
        .Field<&Weapon::impact>()
        .Field<&Weapon::fireSound>()
        .Field<&Weapon::hitSound>()
        .Field<&Weapon::fireSoundInterval>()
        .Field<&Weapon::animName>()
        .Field<&Weapon::standAnimName>()
        .Field<&Weapon::fireDuration>()
        .Field<&Weapon::fireActionTime>()
        .Field<&Weapon::realFireActionTime>(kScript | kDebug)
        .Field<&Weapon::realFireDuration>(kScript | kDebug)
        .Field<&Weapon::lastStartFireTime>(kScript | kDebug)
        .Field<&Weapon::lastFireTime>(kScript | kDebug)
        .Field<&Weapon::host>()
        .Field<&Weapon::attr>(kScript | kDebug)
        .Field<&Weapon::weaponAttr>(kScript | kDebug)
        .Field<&Weapon::autoFindTarget>()
        .Field<&Weapon::isFiring>(kScript | kDebug)
        .Field<&Weapon::fireSounds>(kScript | kDebug)
        .Field<&Weapon::hitSounds>(kScript | kDebug)
        .Field<&Weapon::lastFireSoundTime>(kScript | kDebug)
        .Field<&Weapon::seed>(kDebug)
        .Field<&Weapon::lastSetSeed>(kDebug)
        .Property<[](const Weapon& w) { return w.Impact(); }>("Impact", kScript | kDebug)
        .Method<&Weapon::CanFire>()
        .Method<&Weapon::CanUse>()
        .Method<[](Weapon& w) { return w.Aim(); }>("Aim")
        .Method<[](Weapon& w, Vector3 p) { return w.Aim(p); }>("Aim")
        .Method<[](Weapon& w) { w.Fire(); }>("Fire")
        .Method<&Weapon::CheckTarget>()
        .Method<&Weapon::IsStateValid>()
        .Method<&Weapon::TryTrigger>()
        .Method<&Weapon::StartFire>()
        .Method<&Weapon::StopFire>()
        .Method<[](Weapon& w, std::shared_ptr<UnitId> unit) { w.DamageTarget(unit); }>("DamageTarget")
        .Method<&Weapon::GetSeed>()
        .Method<[](Weapon& w, std::vector<std::string> sounds) { w.TryPlaySound(sounds); }>("TryPlaySound")
        .Method<&Weapon::TryPlayFireSound>()
        .Method<&Weapon::TryPlayHitSound>();

    // bulletLayerMask touches the field directly, while BulletLayerMask goes through the getter
    // and SetBulletLayerMask, so the two names are not interchangeable. Bullet and
    // DefaultBulletType have getters only. Bomb has one entry with a centre alone and another with
    // a centre and a range. The Fire entry here takes a point, whereas the one on Weapon takes no
    // argument.
    Class<RangeWeapon, Weapon>(reg, RangeWeapon::kTypeName)
        .Field<&RangeWeapon::bulletCount>()
        .Field<&RangeWeapon::missImpact>()
        .Field<&RangeWeapon::bullet>()
        .Field<&RangeWeapon::minRayLen>()
        .Field<&RangeWeapon::bulletLifeTime>()
        .Property<[](const RangeWeapon& w) { return w.bulletLayerMask.value; },
                  [](RangeWeapon& w, int mask) { w.bulletLayerMask = mask; }>("bulletLayerMask")
        .Field<&RangeWeapon::outters>()
        .Field<&RangeWeapon::towerBase>()
        .Field<&RangeWeapon::towerGun>()
        .Field<&RangeWeapon::rotateImpact>()
        .Field<&RangeWeapon::bigWeapon>()
        .Field<&RangeWeapon::bulletTypeStr>()
        .Field<&RangeWeapon::isStun>()
        .Field<&RangeWeapon::isStunBulletCount>()
        .Field<&RangeWeapon::addBuffs>()
        .Field<&RangeWeapon::bulletSputteringRange>()
        .Field<&RangeWeapon::sputteringBullet>()
        .Field<&RangeWeapon::delayGroundTime>()
        .Field<&RangeWeapon::hitBack>()
        .Field<&RangeWeapon::outIndex>(kScript | kDebug)
        .Field<&RangeWeapon::reloadTime>(kScript | kDebug)
        .Field<&RangeWeapon::needReloadTime>(kScript | kDebug)
        // A kind reaches scripts by its script name.
        .Property<[](const RangeWeapon& w) {
            // bulletType may be null, and the script then reads an empty string instead of the
            // getter dereferencing a null pointer. DefaultBulletType below needs no such test
            // because its accessor does not return a pointer.
            return std::string(w.bulletType ? w.bulletType->typeName : "");
        }>("bulletType", kScript | kDebug)
        .Property<[](const RangeWeapon& w) { return w.BulletLayerMask().value; },
                  [](RangeWeapon& w, int mask) { w.SetBulletLayerMask(mask); }>("BulletLayerMask",
                                                                                kScript | kDebug)
        .Property<[](const RangeWeapon& w) { return w.Bullet(); }>("Bullet", kScript | kDebug)
        .Property<[](const RangeWeapon& w) { return std::string(w.DefaultBulletType().typeName); }>(
            "DefaultBulletType", kScript | kDebug)
        .Method<[](RangeWeapon& w, Projectile* p, Vector3 position, std::shared_ptr<UnitId> unit) {
            // Form for a known unit: the projectile comes first, then the position and the unit's
            // id.
            w.OnBulletHit(p, position, unit);
        }>("OnBulletHit")
        .Method<[](RangeWeapon& w, engine::RaycastHit hit, Quaternion rotate, Projectile* p) {
            // Form for a ray hit, with the projectile last. Both OnBulletHit entries take three
            // arguments, so their count cannot tell them apart; only the types do.
            w.OnBulletHit(hit, rotate, p);
        }>("OnBulletHit")
        .Method<[](RangeWeapon& w, Unit* unit) { w.HitTarget(unit); }>("HitTarget")
        .Method<[](RangeWeapon& w, Unit* unit) { w.CheckBulletEffect(unit); }>("CheckBulletEffect")
        .Method<&RangeWeapon::GetLaunchVelocity>()
        .Method<[](RangeWeapon& w, engine::Transform* outter, Quaternion rotate) {
            // Only the muzzle and the rotation can be given from a script, and anything the call
            // returns is dropped.
            w.SpawnBullet(outter, rotate);
        }>("SpawnBullet")
        .Method<[](RangeWeapon& w, Vector3 center) { w.Bomb(center); }>("Bomb")
        .Method<[](RangeWeapon& w, Vector3 center, float range) { w.Bomb(center, range); }>("Bomb")
        .Method<[](RangeWeapon& w, Unit* unit) { w.BulletHitAddBuff(unit); }>("BulletHitAddBuff")
        .Method<[](RangeWeapon& w, Vector3 p) { w.Fire(p); }>("Fire")
        .Method<&RangeWeapon::SetBulletType>()
        .Method<&RangeWeapon::StartReload>()
        .Method<[](RangeWeapon& w, Unit* unit) { w.HitUnit(unit); }>("HitUnit")
        .Method<&RangeWeapon::SpawnImpact>()
        .Method<&RangeWeapon::BombAndStun>()
        .Method<&RangeWeapon::AutoSet>();

    // Melee adds the shared close-combat members and returns the same Class object, so the lines
    // after it add members to MeleeWeapon's entry. It all has to stay one statement, because that
    // object is a temporary destroyed at the semicolon. m_bombMask is shown as an int in both
    // directions.
    Melee(Class<MeleeWeapon, Weapon>(reg, MeleeWeapon::kTypeName))
        .Field<&MeleeWeapon::fireLength>()
        .Field<&MeleeWeapon::m_canBomb>()
        .Property<[](const MeleeWeapon& w) { return w.m_bombMask.value; },
                  [](MeleeWeapon& w, int mask) { w.m_bombMask = mask; }>("m_bombMask")
        .Method<[](MeleeWeapon& w, std::shared_ptr<UnitId> unit) { w.Bomb(unit); }>("Bomb");

    // The base is Weapon, not MeleeWeapon, so fireLength, m_canBomb and Bomb are not part of this
    // entry; the shared members come from Melee. GetAngle is static and is called without a
    // weapon.
    Melee(Class<Enemy31MeleeWeapon, Weapon>(reg, Enemy31MeleeWeapon::kTypeName))
        .Field<&Enemy31MeleeWeapon::damageRange>()
        .Field<&Enemy31MeleeWeapon::Degree>()
        .Method<&Enemy31MeleeWeapon::DamageSectorEnemy>()
        .StaticMethod<&Enemy31MeleeWeapon::GetAngle>();

    // groundLayerMask is an int property like bulletLayerMask on RangeWeapon, but it is limited to
    // kScript | kDebug where that one keeps the default exposure.
    Class<BlackholeWeapon, RangeWeapon>(reg, BlackholeWeapon::kTypeName)
        .Property<[](const BlackholeWeapon& w) { return w.groundLayerMask.value; },
                  [](BlackholeWeapon& w, int mask) { w.groundLayerMask = mask; }>("groundLayerMask",
                                                                                  kScript | kDebug)
        .Method<[](BlackholeWeapon& w, float extra, engine::GameObject* field) {
            // The game object is passed on as a raw pointer, so this binding takes no ownership of
            // it.
            w.DoCommanderEffect(extra, field);
        }>("DoCommanderEffect");

    // fired here is BurnWeapon's own field. The class does not go through Melee, so none of the
    // MeleeBase members appear on it.
    Class<BurnWeapon, Weapon>(reg, BurnWeapon::kTypeName)
        .Field<&BurnWeapon::BurnRange>()
        .Field<&BurnWeapon::BurnRate>()
        .Field<&BurnWeapon::fired>(kScript | kDebug)
        .Method<&BurnWeapon::OnBurn>();

    // enemyId, count and offsetForward keep the default exposure; summoned is limited to kScript |
    // kDebug.
    Class<EnemySummonWeapon, Weapon>(reg, EnemySummonWeapon::kTypeName)
        .Field<&EnemySummonWeapon::enemyId>()
        .Field<&EnemySummonWeapon::count>()
        .Field<&EnemySummonWeapon::offsetForward>()
        .Field<&EnemySummonWeapon::summoned>(kScript | kDebug)
        .Method<&EnemySummonWeapon::Summon>();

    // OnDamage is the only member added; everything else a script sees on this weapon comes from
    // the Weapon entry.
    Class<Hero8ShieldWeapon, Weapon>(reg, Hero8ShieldWeapon::kTypeName)
        .Method<[](Hero8ShieldWeapon& w, std::shared_ptr<UnitId> attacker, float damage) {
            // attacker arrives by value, so moving it hands over the lambda's own reference
            // without another count change.
            w.OnDamage(std::move(attacker), damage);
        }>("OnDamage");
}

}  // namespace Battle
