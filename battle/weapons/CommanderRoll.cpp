/*
 * Shared steps for commander weapons' hits and shots. PlantOnGround works in two stages: a ray
 * finds the ground at once, then the pool answers through a callback, which passes the object on
 * only if RangeWeapon::StillFiring returns the weapon. JoinSide fits inside such a callback, since
 * it needs the arrived object and a host to copy the team from.
 */
#include "battle/weapons/CommanderRoll.h"

#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace Battle::Commander {

bool Roll(float rate) {
    // The negated comparison also turns away a NaN rate.
    if (!(rate > 0)) return false;
    return engine::Random::Value() <= rate;
}

Unit* UnitOfHit(const engine::RaycastHit& hit) {
    engine::GameObject* go = hit.gameObject();
    return go ? go->GetComponent<Unit>() : nullptr;
}

void PlantOnGround(
    RangeWeapon& w, const std::string& pool, engine::Vector3 point,
    std::function<void(engine::GameObject&, RangeWeapon&, const std::shared_ptr<UnitId>&)> arrived) {
    engine::RaycastHit ground;
    // Starting 10 above lets a point on or slightly under the surface still find its ground.
    if (!engine::Physics::Raycast(point + engine::Vector3(0, 10, 0), engine::Vector3::down(), ground,
                                  engine::Physics::kInfinity, engine::LayerMask::GetMask({"Ground"})))
        return;
    Unit* h = w.host.Get();
    // The callback holds the weapon by Ref, not by raw pointer, because the weapon may be gone
    // when it runs.
    EzPool::TrySpawn(
        pool, ground.point,
        [self = engine::Ref<RangeWeapon>(&w), shooter = h ? h->GetUnitId() : nullptr,
         arrived = std::move(arrived)](engine::GameObject* go) {
            if (RangeWeapon* weapon = RangeWeapon::StillFiring(self, shooter, go))
                arrived(*go, *weapon, shooter);
        },
        true);
}

void JoinSide(engine::GameObject& go, const Unit& host) {
    Unit* unit = go.GetComponent<Unit>();
    if (!unit) unit = go.AddComponent<Unit>();
    unit->unitTeam = host.unitTeam;
    if (AutoDespawn* despawn = go.GetComponent<AutoDespawn>()) engine::Object::Destroy(despawn);
    UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return;
    // Any team other than Friend is registered as an enemy.
    if (host.unitTeam == UnitTeam::Friend)
        mgr->AddFriend(unit);
    else
        mgr->AddEnemy(unit);
}

}  // namespace Battle::Commander
