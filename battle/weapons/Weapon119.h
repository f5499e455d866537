// A dragon's gun: under the commander skill a share of its bullets are special explosive ones
// ("dragonbullet5") that burst over bombRange and leave their own impact. Its hit never stuns on an
// explosion and applies no bullet effects.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Weapon119 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon119";

    /// The chance of a special bullet under the skill, a fraction (template).
    float bombRate = 0;
    /// The special bullet's explosion radius. Default 1.
    float bombRange = 1;
    /// Pool name (and object name) of the special bullet, and the impact of its hit.
    static constexpr const char* specBulletName = "dragonbullet5";
    static constexpr const char* kSpecImpact = "bossbulle5hit";

    /// The pool's `bullet`, or under the skill with chance bombRate (r in [0, 100) drawn; bombRate × 100 >=
    /// r) the special bullet, at the muzzle (must spawn, not scaled); the arrived object takes the name it
    /// was asked for, so its hit knows it.
    void SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) override;
    using RangeWeapon::OnBulletHit;
    /// Force field, explosion (bombRange for a special bullet, else exploseRange) or direct damage; the
    /// impact (a special bullet's own, and no miss effect for it); the shake; the hit sound.
    void OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                     Projectile* projectile) override;
};

}  // namespace Battle
