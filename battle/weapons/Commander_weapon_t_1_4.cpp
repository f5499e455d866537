/*
 * Deals the ranged hit, then on a won roll plants a pool object and makes it a trap on the host's
 * side. The object may arrive later, so the callback reads host and Attr from the weapon again,
 * and the trap burns with the damage of that moment.
 */
#include "battle/weapons/Commander_weapon_t_1_4.h"

#include "battle/attributes/Attr.h"
#include "battle/hazards/UnitTrap.h"
#include "battle/units/Unit.h"
#include "battle/weapons/CommanderRoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"

namespace Battle {

void Commander_weapon_t_1_4::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                         Projectile*) {
    RangeWeapon::OnBulletHit(hit, rotate, nullptr);
    const Attr* a = attr.Get();
    if (createTrap.empty() || !a || !Commander::Roll(a->ceateTrapRate)) return;
    Commander::PlantOnGround(
        *this, createTrap, hit.point,
        [](engine::GameObject& go, RangeWeapon& w, const std::shared_ptr<UnitId>& shooter) {
            // A reused pool object may still carry another scale.
            go.transform()->SetLocalScale(engine::Vector3::one());
            const Unit* h = w.host.Get();
            if (!h) return;
            Commander::JoinSide(go, *h);
            UnitTrap* trap = go.GetComponent<UnitTrap>();
            // Added only when missing, so a reused object does not collect a second trap.
            if (!trap) trap = go.AddComponent<UnitTrap>();
            const Attr* a = w.attr.Get();
            trap->Set(shooter, kTrapTime, kTrapRange, a ? a->damage : 0.f);
            // A commander patch's damage is not shown as burning.
            trap->m_isBurn = false;
        });
}

}  // namespace Battle
