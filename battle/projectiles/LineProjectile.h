// The straight bullet: the default kind of every ranged weapon whose class names no other.
#pragma once

#include "battle/projectiles/Projectile.h"

namespace Battle {

class LineProjectile : public Projectile {
public:
    static constexpr const char* kTypeName = "Battle.LineProjectile";
    static constexpr const char* kBulletTypeName = "Line";

    /// Moves by velocity × the frame's game time.
    void Fly() override;
};

}  // namespace Battle
