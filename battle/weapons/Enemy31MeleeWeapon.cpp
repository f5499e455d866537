/*
 * Turns one melee blow into a cone strike: the unit handed to Strike is ignored, and the direction
 * comes from the weapon's target. Heights are dropped, so only the ground plane counts.
 */
#include "battle/weapons/Enemy31MeleeWeapon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace Battle {

float Enemy31MeleeWeapon::GetAngle(engine::Vector3 from, engine::Vector3 to) {
    const float product = from.SqrMagnitude() * to.SqrMagnitude();
    // A friend on the host's own spot therefore counts as dead ahead; if the target stands there,
    // every friend passes the angle test.
    if (product < 1e-15f) return 0;
    // Rounding can push the quotient just past 1, where acos gives NaN and the unit would be
    // missed.
    const float cosine = std::clamp(engine::Vector3::Dot(from, to) / std::sqrt(product), -1.f, 1.f);
    return std::fabs(std::acos(cosine) * engine::Mathf::Rad2Deg);
}

void Enemy31MeleeWeapon::Strike(const std::shared_ptr<UnitId>& /*blow*/) {
    DamageSectorEnemy();
}

void Enemy31MeleeWeapon::DamageSectorEnemy() {
    const Unit* h = host.Get();
    // A target whose object is gone leaves no direction to strike in.
    const Unit* t = target ? target->unit.Get() : nullptr;
    const UnitMgr* mgr = UnitMgr::Instance();
    if (!h || !t || !mgr) return;
    const engine::Vector3 p = h->transform()->position();
    engine::Vector3 a = t->transform()->position() - p;
    a.y = 0;
    // The blows below may take units out of the list being read: collect first.
    std::vector<std::shared_ptr<UnitId>> struck;
    for (const engine::Ref<Unit>& ref : mgr->friends) {
        Unit* u = ref.Get();
        if (!u) continue;
        engine::Vector3 b = u->transform()->position() - p;
        b.y = 0;
        // For a = (0, 0, 3), b = (0.5, 0, 3) lies at about 9.5 degrees and is struck; (0.6, 0, 3),
        // at about 11.3, is not.
        if (GetAngle(a, b) < Degree && b.Magnitude() < damageRange) struck.push_back(u->GetUnitId());
    }
    for (const std::shared_ptr<UnitId>& id : struck)
        DamageTarget(id);
}

}  // namespace Battle
