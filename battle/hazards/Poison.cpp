/*
 * Counts down the cloud's life and, at each interval, damages the ground units of the opposing
 * side around it. Init must run first, since it supplies the damage, the life and the host, and
 * enables the component. Update then drives Tick until the life is used up, when Expire disables
 * the component and hands the object back.
 */
#include "battle/hazards/Poison.h"

#include "battle/agent/BattleAgent.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void Poison::Init(std::shared_ptr<UnitId> hostId, float tickDamage, float life) {
    if (AutoDespawn* timed = GetComponent<AutoDespawn>()) timed->SetEnabled(false);
    host = std::move(hostId);
    damage = tickDamage;
    lifeTime = life;
    // A full count makes the first Update tick at once, unless that same frame already ends the
    // life.
    fireTime = updateInterval;
    Unit* own = GetComponent<Unit>();
    unitId = own ? own->GetUnitId() : nullptr;
    SetEnabled(true);
}

void Poison::Update() {
    const float dt = engine::Time::deltaTime();
    lifeTime -= dt;
    // Life is tested before the tick, so the frame that ends it does no damage. With life 1,
    // interval 0.5 and frames of 0.25, ticks fall on frames 1 and 3, and frame 4 expires.
    if (lifeTime <= 0) {
        Expire();
        return;
    }
    fireTime += dt;
    if (fireTime >= updateInterval) {
        fireTime = 0;
        Tick();
    }
}

void Poison::Tick() {
    const UnitMgr* registry = UnitMgr::Instance();
    BattleAgent* agent = BattleAgent::Instance();
    const Unit* own = GetComponent<Unit>();
    if (!registry || !agent || !own) return;
    const UnitMgr::HandleList targets =
        registry->FindUnits(own->OppositionTeam(), UnitTag::Land, raduis, transform()->position(), nullptr);
    // The shooter's object, alive, dead or pooled, lends its current numbers to every tick.
    Unit* attacker = host ? host->unit.Get() : nullptr;
    for (const UnitMgr::Handle& id : targets)
        agent->DamageTarget(attacker, id, damage, false);
}

void Poison::Expire() {
    // Disabling first stops further Updates, so the removal is not asked for twice; Init enables
    // the component again.
    SetEnabled(false);
    UnitMgr* registry = UnitMgr::Instance();
    const Unit* own = GetComponent<Unit>();
    if (!own) {
        // Without a unit the registry cannot take the cloud back; it would stay in the scene for good.
        BattleLog::Error("Poison: " + gameObject()->GetName() + " has no Unit; returned to the pool");
        EzPool::Despawn(gameObject());
        return;
    }
    if (!registry) return;
    if (own->unitTeam == UnitTeam::Enemy)
        registry->RemoveEnemy(gameObject(), true);
    else
        registry->RemoveFriend(gameObject(), true);
}

}  // namespace Battle
