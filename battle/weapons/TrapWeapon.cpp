/*
 * Adds a ground trap to the ranged hit. OnBulletHit runs the normal hit, filters out the cases
 * without a trap and probes for the ground; PlaceTrap then spawns the trap there and fills in its
 * numbers when the object arrives.
 */
#include "battle/weapons/TrapWeapon.h"

#include <limits>

#include "battle/attributes/Attr.h"
#include "battle/attributes/TrapWeaponAttr.h"
#include "battle/hazards/UnitTrap.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace Battle {

void TrapWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                             Projectile* projectile) {
    RangeWeapon::OnBulletHit(hit, rotate, projectile);
    // Tested after the base hit, so a host that died in the course of it leaves no trap.
    if (!HostAlive() || createTrap.empty()) return;
    const engine::GameObject* struck = hit.gameObject();
    const Unit* unit = struck ? struck->GetComponent<Unit>() : nullptr;
    if (unit && Util::HasTag(unit->unitTag, UnitTag::Forcefield)) return;
    engine::RaycastHit ground;
    // Starting above the hit finds the ground even when the point lies slightly below it: a hit at
    // height -0.5 is probed from 9.5. The mask lets the ray pass through units on the way down.
    if (!engine::Physics::Raycast(hit.point + engine::Vector3::up() * kGroundProbeHeight,
                                  engine::Vector3::down(), ground, std::numeric_limits<float>::max(),
                                  engine::LayerMask::GetMask({"Ground"})))
        return;
    PlaceTrap(ground.point);
}

void TrapWeapon::RangeWeaponBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate) {
    // The qualified call skips this class's override, and with it the trap.
    RangeWeapon::OnBulletHit(hit, rotate, nullptr);
}

void TrapWeapon::PlaceTrap(engine::Vector3 ground) {
    SpawnWhileStanding(createTrap, ground, [](RangeWeapon& w, Unit& h, engine::GameObject& go) {
        const auto* numbers = dynamic_cast<const TrapWeaponAttr*>(w.weaponAttr.Get());
        if (!numbers)
            w.WarnOnce(kWarnNoTrapNumbers, "has no TrapWeaponAttr: its traps burn nothing for no time");
        const float range = numbers ? numbers->trapRange : 0.f;
        go.transform()->SetLocalScale(engine::Vector3::one() * range);
        // A trapDamage of 0.5 with a host damage of 200 passes 100 to the trap.
        const float damage = numbers ? numbers->trapDamage * (w.attr ? w.attr->damage : 0.f) : 0.f;
        go.GetOrAddComponent<UnitTrap>()->Set(h.GetUnitId(), numbers ? numbers->trapTime : 0.f, range,
                                              damage);
        if (Unit* trap = go.GetComponent<Unit>()) EnlistBeside(h, *trap);
    });
}

}  // namespace Battle
