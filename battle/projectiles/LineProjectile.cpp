/*
 * Moves the bullet along its launch velocity, scaled by frame time, without steering or hit tests.
 */
#include "battle/projectiles/LineProjectile.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void LineProjectile::Fly() {
    engine::Transform* t = transform();
    t->SetPosition(t->position() + velocity * engine::Time::deltaTime());
}

}  // namespace Battle
