// The lob: an arc from the muzzle onto the ground point its lobbed weapon aims at, with a height set by the
// weapon. It keeps going along the same line past the end point, dropping, so it meets the ground near it.
#pragma once

#include "battle/projectiles/Projectile.h"

namespace Battle {

class ParabolaWeapon;

class ParabolaProjectile : public Projectile {
public:
    static constexpr const char* kTypeName = "Battle.ParabolaProjectile";

    engine::Vector3 startPosition;
    /// The weapon's targetPosition at launch.
    engine::Vector3 endPosition;
    /// Straight-line distance from start to end.
    float targetDistance = 0;
    /// Per second: growth of the arc parameter, bulletSpeed² / targetDistance (the speed enters squared), so
    /// the lob lands after targetDistance / bulletSpeed² seconds. 0 when start and end coincide.
    float speedToDistance = 0;
    /// Seconds flown.
    float flightTime = 0;
    /// The weapon's flyHeight: the peak lies targetDistance / 5 × flyHeight above the straight line.
    float flyHeight = 0;

    /// The base launch, then the arc from the bullet to the weapon's targetPosition. Only a lobbed weapon
    /// (ParabolaWeapon) can launch it: any other is written once and the bullet goes back to the pool.
    void Init(RangeWeapon* weapon, std::shared_ptr<UnitId> target) override;
    /// One frame along the arc (the parameter not clamped), facing along the move.
    void Fly() override;

protected:
    /// The base step; a lob launched at its end point takes what holds the point at once.
    void Update() override;
    /// The lobbed weapon that launched it, or null after CannotSetUp.
    ParabolaWeapon* SetUpArc(RangeWeapon* weapon);
    /// Whether start and end coincide (the lob has arrived as it leaves).
    bool NoDistance() const;
};

}  // namespace Battle
