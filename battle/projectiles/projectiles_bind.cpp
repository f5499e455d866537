// Script and template view of the projectile base and its kinds.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/projectiles/LineProjectile.h"
#include "battle/projectiles/Projectile.h"
#include "battle/projectiles/SmokeProjectile.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterProjectileTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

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

    Class<LineProjectile, Projectile>(reg, LineProjectile::kTypeName);

    Class<projectiles::SmokeProjectile, engine::Component>(reg, projectiles::SmokeProjectile::kTypeName);
}

}  // namespace Battle
