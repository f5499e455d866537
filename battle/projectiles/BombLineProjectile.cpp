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
    // Straight down as a pitch of 90° without roll: the nose swings down in the plane it flies in.
    t->SetRotation(engine::Quaternion::RotateTowards(t->rotation(), engine::Quaternion::Euler(90, 0, 0),
                                                     kNoseTurnSpeed * engine::Time::deltaTime()));
}

}  // namespace Battle
