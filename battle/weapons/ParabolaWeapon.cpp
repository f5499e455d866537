/*
 * Shapes a ranged shot into an arc by replacing the straight launch direction with the start of a
 * Bezier curve.
 */
#include "battle/weapons/ParabolaWeapon.h"

#include <cmath>

#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/ParabolaProjectile.h"
#include "battle/units/Util.h"

namespace Battle {

const BulletKind& ParabolaWeapon::DefaultBulletType() const {
    return BulletKind::Of<ParabolaProjectile>();
}

engine::Vector3 ParabolaWeapon::GetLaunchVelocity(engine::Vector3 start, engine::Vector3 target) {
    const float d = engine::Vector3::Distance(start, target);
    // A pull-back longer than the distance is ignored: at distance 3, an offset of -2 ends the arc
    // 1 unit from the muzzle, while -5 leaves the target unchanged.
    if (!(m_offsetDis < 0 && std::fabs(m_offsetDis) > d))
        target += (target - start).Normalized() * m_offsetDis;
    targetPosition = target;
    const engine::Vector3 control = (start + target) / 2 + engine::Vector3::up() * flyHeight;
    return Util::GetBezierPoint(0.01f, start, control, target) - start;
}

void ParabolaWeapon::SetTarget(UnitTeam team) {
    targetTeam = team;
    if (team == UnitTeam::Friend)
        bulletLayerMask = engine::LayerMask::GetMask({"Ground", "Friend"});
    else if (team == UnitTeam::Enemy)
        bulletLayerMask = engine::LayerMask::GetMask({"Ground", "Enemy"});
}

}  // namespace Battle
