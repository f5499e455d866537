// Script and template view of the projectile base and its kinds.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/projectiles/BombLineProjectile.h"
#include "battle/projectiles/DirLineProjectile.h"
#include "battle/projectiles/EjectionProjectile.h"
#include "battle/projectiles/HomingProjectile.h"
#include "battle/projectiles/LineProjectile.h"
#include "battle/projectiles/LineShineProjectile.h"
#include "battle/projectiles/MissileProjectile.h"
#include "battle/projectiles/MysteryProjectile.h"
#include "battle/projectiles/ParabolaProjectile.h"
#include "battle/projectiles/PoisonParabolaProjectile.h"
#include "battle/projectiles/Projectile.h"
#include "battle/projectiles/SleighsProjectile.h"
#include "battle/projectiles/SmokeProjectile.h"
#include "battle/projectiles/SpringProjectile.h"
#include "battle/projectiles/WaveBullet.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/script/Bind.h"

namespace Battle {

namespace {

// The steering members each steering kind shows under its own name.
template <class C>
C& Steering(C&& c) {
    using namespace engine::script;
    // Each steering kind derives from SteeringProjectile, so pointers to its members fit the
    // kind's own builder. StartSteering overwrites rotateSpeed and speed, which carry kScript |
    // kDebug; the others keep the default flags. The builder comes back by reference and is a
    // temporary of the caller, so further Field calls must follow in the same statement.
    return c.template Field<&SteeringProjectile::rotateAcc>("rotateAcc")
        .template Field<&SteeringProjectile::rotateSpeedInit>("rotateSpeedInit")
        .template Field<&SteeringProjectile::rotateSpeed>("rotateSpeed", kScript | kDebug)
        .template Field<&SteeringProjectile::maxRotateSpeed>("maxRotateSpeed")
        .template Field<&SteeringProjectile::noise>("noise")
        .template Field<&SteeringProjectile::speed>("speed", kScript | kDebug)
        .template Field<&SteeringProjectile::speedAcc>("speedAcc");
}

}  // namespace

// Registers base classes ahead of the kinds built on them, such as LineProjectile before
// BombLineProjectile. Where a string is given, it is the name scripts use, so a C++ member can be
// renamed without touching scripts as long as its string stays. The pair kScript | kDebug goes
// with running state such as clocks and positions, while settings such as minRayLen keep the
// default flags.
void RegisterProjectileTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // The layer mask crosses as a plain int through a getter and a setter. The lambdas for Hit and
    // the two Check methods take the hit record by value and lend it to the member by reference
    // for the length of the call.
    Class<Projectile, engine::Behaviour>(reg, Projectile::kTypeName)
        .Property<[](const Projectile& p) { return p.layerMask.value; },
                  [](Projectile& p, int mask) { p.layerMask = mask; }>("layerMask")
        .Field<&Projectile::lifeTime>()
        .Field<&Projectile::minRayLen>()
        .Field<&Projectile::weapon>(kScript | kDebug)
        .Field<&Projectile::targetTag>()
        .Field<&Projectile::excludeTargetTag>()
        .Field<&Projectile::velocity>(kScript | kDebug)
        .Field<&Projectile::time>(kScript | kDebug)
        .Field<&Projectile::target>(kScript | kDebug)
        .Method<[](Projectile& p, RangeWeapon* weapon, std::shared_ptr<UnitId> target) {
            // Init is virtual, so a call through this base entry still runs the launch of the
            // bullet's actual kind.
            p.Init(weapon, std::move(target));
        }>("Init")
        .Method<&Projectile::DespawnSelf>()
        .Method<[](Projectile& p, engine::RaycastHit hit, engine::Quaternion rotate) { p.Hit(hit, rotate); }>(
            "Hit")
        .Method<[](Projectile& p, engine::RaycastHit hit) { p.CheckBounceBullet(hit); }>("CheckBounceBullet")
        .Method<[](Projectile& p, engine::RaycastHit hit) { p.CheckSputteringBullets(hit); }>(
            "CheckSputteringBullets")
        .Method<&Projectile::Fly>()
        .Method<&Projectile::SetParticle>();

    // Adds no members of its own, only the type name and its base.
    Class<LineProjectile, Projectile>(reg, LineProjectile::kTypeName);
    Class<BombLineProjectile, LineProjectile>(reg, BombLineProjectile::kTypeName);
    // The spelling raduis is part of what scripts see, so changing the string means changing them
    // too.
    Class<DirLineProjectile, LineProjectile>(reg, DirLineProjectile::kTypeName)
        .Field<&DirLineProjectile::targets>("targets", kScript | kDebug)
        .Field<&DirLineProjectile::raduis>("raduis", kScript | kDebug);
    Class<LineShineProjectile, Projectile>(reg, LineShineProjectile::kTypeName);

    // The shared steering members come first, then the two of this kind. The base named here is
    // Projectile, because SteeringProjectile has no entry.
    Steering(Class<HomingProjectile, Projectile>(reg, HomingProjectile::kTypeName))
        .Field<&HomingProjectile::flyUp>("flyUp", kScript | kDebug)
        .Field<&HomingProjectile::upPosition>("upPosition", kScript | kDebug);
    Steering(Class<MissileProjectile, Projectile>(reg, MissileProjectile::kTypeName));

    Class<MysteryProjectile, Projectile>(reg, MysteryProjectile::kTypeName)
        .Field<&MysteryProjectile::controlPoint>("controlPoint", kScript | kDebug)
        .Field<&MysteryProjectile::startPosition>("startPosition", kScript | kDebug)
        .Field<&MysteryProjectile::endPosition>("endPosition", kScript | kDebug)
        .Field<&MysteryProjectile::coneSlant>("coneSlant")
        .Field<&MysteryProjectile::lenRate>("lenRate")
        // Its own clock stands in for the base's under the same name.
        .Field<&MysteryProjectile::curveTime>("time", kScript | kDebug)
        .Field<&MysteryProjectile::totalTime>("totalTime", kScript | kDebug);

    // The lambda receives its own copies of both handles and moves them on into Set.
    Class<EjectionProjectile, Projectile>(reg, EjectionProjectile::kTypeName)
        .Field<&EjectionProjectile::ejectionCount>("ejectionCount", kScript | kDebug)
        .Field<&EjectionProjectile::targetPos>("targetPos", kScript | kDebug)
        .Field<&EjectionProjectile::targets>("targets", kScript | kDebug)
        .Method<[](EjectionProjectile& p, std::shared_ptr<UnitId> start, std::shared_ptr<UnitId> next,
                   int count) { p.Set(std::move(start), std::move(next), count); }>("Set");

    Class<ParabolaProjectile, Projectile>(reg, ParabolaProjectile::kTypeName)
        .Field<&ParabolaProjectile::startPosition>("startPosition", kScript | kDebug)
        .Field<&ParabolaProjectile::endPosition>("endPosition", kScript | kDebug)
        .Field<&ParabolaProjectile::targetDistance>("targetDistance", kScript | kDebug)
        .Field<&ParabolaProjectile::speedToDistance>("speedToDistance", kScript | kDebug)
        .Field<&ParabolaProjectile::flightTime>("flightTime", kScript | kDebug)
        .Field<&ParabolaProjectile::flyHeight>("flyHeight", kScript | kDebug);
    Class<PoisonParabolaProjectile, ParabolaProjectile>(reg, PoisonParabolaProjectile::kTypeName);
    // The sled's own code never writes m_hitBack, m_horSpeedValue or m_damageInterval, so values
    // set on them carry over from launch to launch. m_moveStage also has the default flags, but
    // Init puts it back to 1, so a preset 2 does not outlast a launch.
    Class<SleighsProjectile, ParabolaProjectile>(reg, SleighsProjectile::kTypeName)
        .Field<&SleighsProjectile::m_moveStage>("m_moveStage")
        .Field<&SleighsProjectile::m_hitBack>("m_hitBack")
        .Field<&SleighsProjectile::m_horSpeedValue>("m_horSpeedValue")
        .Field<&SleighsProjectile::m_horSpeed>("m_horSpeed", kScript | kDebug)
        .Field<&SleighsProjectile::m_activeSpecCommander>("m_activeSpecCommander", kScript | kDebug)
        .Field<&SleighsProjectile::m_collideList>("m_collideList", kScript | kDebug)
        .Field<&SleighsProjectile::m_continueDamageTime>("m_continueDamageTime", kScript | kDebug)
        .Field<&SleighsProjectile::m_damageInterval>("m_damageInterval");

    // Init is overloaded, so a plain member pointer would be ambiguous; each lambda picks one
    // overload by its arguments, and both go under the same script name.
    Class<SpringProjectile, Projectile>(reg, SpringProjectile::kTypeName)
        .Field<&SpringProjectile::jumpCount>("jumpCount", kScript | kDebug)
        .Field<&SpringProjectile::targetPosition>("targetPosition", kScript | kDebug)
        .Field<&SpringProjectile::targets>("targets", kScript | kDebug)
        .Method<[](SpringProjectile& p, RangeWeapon* weapon, std::shared_ptr<UnitId> target) {
            // This form ends in a count of 1, so the bullet finishes after its first arrival.
            p.Init(weapon, std::move(target));
        }>("Init")
        .Method<[](SpringProjectile& p, RangeWeapon* weapon, std::shared_ptr<UnitId> target, int jumpCount) {
            // A jumpCount of 3 lets the bullet fly at up to three units, the first target
            // included.
            p.Init(weapon, std::move(target), jumpCount);
        }>("Init");

    // The wave is a Behaviour and not a Projectile, so it inherits none of the entries above and
    // lists its own weapon, tags and clock. SetTarget does not write stun, so the knock-back kind
    // has to be set apart from the release.
    Class<WaveBullet, engine::Behaviour>(reg, WaveBullet::kTypeName)
        .Field<&WaveBullet::stun>("stun")
        .Field<&WaveBullet::lifeTime>("lifeTime", kScript | kDebug)
        .Field<&WaveBullet::moveSpeed>("moveSpeed", kScript | kDebug)
        .Field<&WaveBullet::weapon>("weapon", kScript | kDebug)
        .Field<&WaveBullet::targetTag>("targetTag", kScript | kDebug)
        .Field<&WaveBullet::excludeTargetTag>("excludeTargetTag", kScript | kDebug)
        .Field<&WaveBullet::time>("time", kScript | kDebug)
        .Method<&WaveBullet::SetTarget>("SetTarget");

    // There are no fields to show, since the component's presence on a bullet is all it tells. Its
    // script name has no Battle prefix, unlike the wave's or the sled's.
    Class<projectiles::SmokeProjectile, engine::Component>(reg, projectiles::SmokeProjectile::kTypeName);
}

}  // namespace Battle
