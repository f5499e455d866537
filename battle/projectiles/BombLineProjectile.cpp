#include "battle/projectiles/BombLineProjectile.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void BombLineProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    LineProjectile::Init(w, std::move(t));
    velocity = engine::Vector3::down() * BulletSpeed();
}

void BombLineProjectile::Fly() {
    LineProjectile::Fly();
    engine::Transform* t = transform();
    t->SetRotation(engine::Quaternion::RotateTowards(
        t->rotation(), engine::Quaternion::LookRotation(engine::Vector3::down()),
        kNoseTurnSpeed * engine::Time::deltaTime()));
}

}  // namespace Battle
