// What the close-combat weapons share: the melee weapon of soldiers, melee enemies and heroes, and the enemy
// sector slash. Reach edge to edge (both bodies' radii plus the range), the whole host turns toward the
// target, one strike per firing at the action moment, knock-back of Land units. Not a script type: scripts
// see each kind under its own name, with Battle.Weapon as its base.
#pragma once

#include <memory>
#include <optional>

#include "battle/weapons/Weapon.h"

namespace Battle {

class MeleeBase : public Weapon {
public:
    /// Knock-back kind: 0 none, 1 short, 2 long.
    int hitBack = 0;
    /// The host's body radius, taken from its navigation agent at the first reach test.
    std::optional<float> hostRaduis;
    /// The strike of the current firing has fallen.
    bool fired = false;
    /// Radius of SerachEnemy and MeeleCanFire around the host. Default 5.
    float searchRange = 5;
    /// No knock-back more than kHitLimitDistance from the centre in the modes of BattleModes::kMeleeHitLimit.
    bool m_hitLimit = false;

    /// The distance from the world origin beyond which m_hitLimit holds the knock-back back.
    static constexpr float kHitLimitDistance = 12;

    /// The reach test: a live visible target within hostRaduis + its radius + weaponAttr.range
    /// (horizontally) of this weapon.
    bool CheckTarget() override;
    using Weapon::Aim;
    /// Turns the host toward the point (heights ignored); aimed when the cosine to it reaches aimDir.
    bool Aim(engine::Vector3 targetPosition) override;
    void StartFire() override;
    /// The firing ends after fireDuration; the strike falls once at fireActionTime, followed by the fire
    /// sound, the impact and the force field's flash; the combo is rolled every frame.
    void Fire() override;
    /// The base damage, then the knock-back.
    void DamageTarget(const std::shared_ptr<UnitId>& unit) override;

    /// The melee chase's search: a new target within searchRange when the kept one is gone (a live one is
    /// kept however far away).
    bool SerachEnemy();
    /// CanFire with searchRange as the search radius.
    bool MeeleCanFire();

    /// A unit's body radius for the reach: its navigation agent's, obstacle's or sphere's radius, or its
    /// box's x size, times its local x scale; 0 without any of them.
    static float BodyRadius(const Unit& unit);

protected:
    /// The strike at the action moment, on the target of that moment.
    virtual void Strike(const std::shared_ptr<UnitId>& blow) = 0;
    /// What follows the strike's sound, impact and force-field flash; nothing by default.
    virtual void AfterStrike(const std::shared_ptr<UnitId>& blow) { (void)blow; }
};

}  // namespace Battle
