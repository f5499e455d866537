// The lobbed weapon (mortars, catapults, throwers): the shot leaves along the tangent of a quadratic Bezier
// arc over the target, and the arc's end point and height go to its lob (ParabolaProjectile). Traps,
// landmines and several hero weapons build on it.
#pragma once

#include "battle/weapons/RangeWeapon.h"

namespace Battle {

class ParabolaWeapon : public RangeWeapon {
public:
    static constexpr const char* kTypeName = "Battle.ParabolaWeapon";

    /// Height of the arc's control point above the midpoint of muzzle and end point (template).
    float flyHeight = 0;
    /// The end point of the last arc computed; the lob launched next lands there.
    engine::Vector3 targetPosition;
    /// World units the end point is pushed along the line from the muzzle to the target: beyond it when
    /// positive, back toward the muzzle when negative, never behind the muzzle (template).
    float m_offsetDis = 0;

    /// The lob.
    const BulletKind& DefaultBulletType() const override;
    /// The arc's end (the target pushed by m_offsetDis) is kept in targetPosition; the answer is the arc's
    /// tangent at its start, B(0.01) − start. Used by the turret's aim and by every shot.
    engine::Vector3 GetLaunchVelocity(engine::Vector3 startPosition, engine::Vector3 targetPosition) override;
    /// Re-targets the weapon at a side: Friend and Enemy also set the bullet mask to the "Ground" layer and
    /// that side's; any other side keeps the mask.
    void SetTarget(UnitTeam team);
};

}  // namespace Battle
