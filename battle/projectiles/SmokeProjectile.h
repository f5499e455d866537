// The mark of a bullet with a smoke trail: when the bullet ends, its emitters stop and the particles already
// in the air fade out before the object goes back to the pool (Projectile::DespawnSelf).
#pragma once

#include "engine/core/Component.h"

namespace projectiles {

class SmokeProjectile : public engine::Component {
public:
    static constexpr const char* kTypeName = "SmokeProjectile";
};

}  // namespace projectiles
