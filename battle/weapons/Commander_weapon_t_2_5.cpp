/*
 * Handles a hit in order: the struck object's centre and force field tag are read, the ranged blow
 * is dealt, then the units near that centre are counted to scale the trap's damage. Range, time
 * and factor are fixed at impact and copied into the callback, while the Attr damage is read when
 * the pool object arrives.
 */
#include "battle/weapons/Commander_weapon_t_2_5.h"

#include "battle/attributes/Attr.h"
#include "battle/attributes/TrapWeaponAttr.h"
#include "battle/hazards/UnitTrap.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/CommanderRoll.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"

namespace Battle {

void Commander_weapon_t_2_5::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                         Projectile*) {
    // Read before the hit: its damage may take the object away.
    const engine::Transform* struck = hit.transform();
    const engine::Vector3 centre = struck ? struck->position() : hit.point;
    const Unit* struckUnit = Commander::UnitOfHit(hit);
    const bool forceField = struckUnit && Util::HasTag(struckUnit->unitTag, UnitTag::Forcefield);
    RangeWeaponBulletHit(hit, rotate);
    if (!HostAlive() || forceField || createTrap.empty()) return;
    // The cast gives null both for missing numbers and for numbers of another type.
    const auto* numbers = dynamic_cast<const TrapWeaponAttr*>(weaponAttr.Get());
    if (!numbers) {
        WarnOnce(kWarnNoNumbers, "has no Battle.TrapWeaponAttr: it lays no commander trap");
        return;
    }
    const UnitMgr* mgr = UnitMgr::Instance();
    // Counted after the blow and around the struck object's centre, whereas the trap is planted
    // below hit.point.
    const size_t crowd =
        mgr ? mgr->FindUnits(targetTeam, targetTag, numbers->trapRange, {centre.x, 0, centre.z}, nullptr)
                  .size()
            : 0;
    const float range = numbers->trapRange;
    const float time = numbers->trapTime;
    // With trapDamage 0.5, burnDamageAdd 0.2 and a crowd of 3 this is 0.5 * (0.2 * 3 + 1) = 0.8;
    // with no crowd it is plain trapDamage.
    const float factor = numbers->trapDamage * (numbers->burnDamageAdd * static_cast<float>(crowd) + 1);
    Commander::PlantOnGround(*this, createTrap, hit.point,
                             [range, time, factor](engine::GameObject& go, RangeWeapon& w,
                                                   const std::shared_ptr<UnitId>& shooter) {
                                 // Set outright rather than multiplied, so a reused object's
                                 // earlier scale does not matter.
                                 go.transform()->SetLocalScale(engine::Vector3::one() * range);
                                 UnitTrap* trap = go.GetComponent<UnitTrap>();
                                 if (!trap) trap = go.AddComponent<UnitTrap>();
                                 const Attr* a = w.attr.Get();
                                 trap->Set(shooter, time, range, factor * (a ? a->damage : 0.f));
                                 if (const Unit* h = w.host.Get()) Commander::JoinSide(go, *h);
                             });
}

}  // namespace Battle
