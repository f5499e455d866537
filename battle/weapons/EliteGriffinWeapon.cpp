/*
 * Follows the ranged hit with a second blow on the unit found nearest to where the struck object
 * stood. The centre is read before the first blow and the search runs after it, so the bonus can
 * land on a different unit from the one hit. An impact effect then marks the spot.
 */
#include "battle/weapons/EliteGriffinWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/TimedEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"

namespace Battle {

void EliteGriffinWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                     Projectile* projectile) {
    // Read before the hit: its damage may take the object away.
    const engine::Transform* struck = hit.transform();
    const engine::Vector3 centre = struck ? struck->position() : hit.point;
    RangeWeapon::OnBulletHit(hit, rotate, projectile);
    if (!HostAlive()) return;
    const UnitMgr* mgr = UnitMgr::Instance();
    const WeaponAttr* numbers = weaponAttr.Get();
    BattleAgent* agent = BattleAgent::Instance();
    if (!mgr || !numbers || !agent) return;
    // With no unit within initExploseRange there is neither bonus blow nor effect.
    const std::shared_ptr<UnitId> nearest =
        mgr->FindUnit(targetTeam, targetTag, TargetRule::Nearest, numbers->initExploseRange, centre, nullptr);
    const Unit* unit = LiveUnit(nearest);
    if (!unit) return;
    // Read before the blow, which may take the unit's object away.
    const engine::Vector3 at = unit->transform()->position();
    const Attr* a = attr.Get();
    agent->DamageTarget(host.Get(), nearest, 2 * (a ? a->damage : 0.f), false);
    if (impact.empty()) return;
    SpawnTimedEffect(impact, at, kImpactTime);
}

}  // namespace Battle
