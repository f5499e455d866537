/*
 * Once the blow is dealt, a target that is still alive sets the direction of a fan, and the units
 * found in it are struck in turn.
 */
#include "battle/weapons/Commander_weapon_s_5_cmd.h"

#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace weapons {

using namespace Battle;

void Commander_weapon_s_5_cmd::AfterStrike(const std::shared_ptr<UnitId>& blow) {
    if (Unit* t = LiveUnit(blow)) FindFanTargets(*t);
}

void Commander_weapon_s_5_cmd::FindFanTargets(Unit& target) {
    const Unit* h = host.Get();
    const UnitMgr* mgr = UnitMgr::Instance();
    if (!h || !mgr) return;
    const engine::Vector3 p = h->transform()->position();
    engine::Vector3 f = target.transform()->forward();
    f.y = 0;
    m_fanRight = engine::Quaternion::Euler(0, m_fanAngle, 0) * f;
    m_fanLeft = engine::Quaternion::Euler(0, -m_fanAngle, 0) * f;
    for (const auto& unit : mgr->FindUnits(targetTeam, targetTag, m_fanRadius, {p.x, 0, p.z}, nullptr)) {
        const Unit* u = LiveUnit(unit);
        if (!u) continue;  // a blow of this walk may have ended it
        const engine::Vector3 d = u->transform()->position() - p;
        // Both products are at or below 0 only opposite the target's facing. Facing (0, 0, 1) at
        // 10 degrees gives edges of about (∓0.17, 0, 0.98): d = (0, 0, -2) yields -0.35 twice and
        // is struck, d = (0, 0, 2) yields 0.35 and is spared.
        if (m_fanLeft.z * d.x - m_fanLeft.x * d.z <= 0 && m_fanRight.x * d.z - m_fanRight.z * d.x <= 0)
            DamageTarget(unit);
    }
}

}  // namespace weapons
