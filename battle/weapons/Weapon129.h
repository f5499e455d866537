// Hero 7's follow-up: after a blade's blow, under the commander skill and with chance triggerRate, a hop
// bullet leaves the first muzzle and jumps over up to four units, each hop dealing the blow's damage ×
// damageRate when the blow named one. It never fires through a behaviour and never aims at troop ships.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class Weapon129 : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.Weapon129";

    /// The chance of a follow-up, a fraction (template).
    float triggerRate = 0;
    /// The damage of each hop of a bullet launched with a given damage, by the bullet's instance id.
    std::unordered_map<int32_t, float> damageDict;

    /// Hops of one follow-up bullet.
    static constexpr int kHops = 4;

    /// The hop bullet.
    const BulletKind& DefaultBulletType() const override;
    /// False without the skill; else r in [0, 100) drawn, true when triggerRate × 100 >= r.
    bool TryTrigger() override;
    /// Never: the blades launch it.
    bool IsStateValid() override { return false; }
    /// The base test, and the target is no troop ship.
    bool CheckTarget() override;
    /// The base test; a live target must be no troop ship.
    bool CanUse(float alertRange1, float alertRange2) override;
    /// When TryTrigger holds: a hop bullet from the first muzzle at `weaponTarget` (four hops); with a
    /// damage each hop deals damage × damageRate of the numbers, without one the weapon's own hit.
    void TrySpawnBullet(std::shared_ptr<UnitId> weaponTarget, std::optional<float> damage = std::nullopt);
    using RangeWeapon::OnBulletHit;
    /// A hop: the impact (the miss effect on a dead unit), then the bullet's damage, or the weapon's.
    void OnBulletHit(Projectile* projectile, engine::Vector3 position,
                     const std::shared_ptr<UnitId>& unit) override;

protected:
    /// The ranged enable, the host's "electric" object switched off and the damages forgotten.
    void OnEnable() override;
};

}  // namespace Battle
