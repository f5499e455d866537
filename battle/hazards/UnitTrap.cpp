#include "battle/hazards/UnitTrap.h"

#include "battle/agent/BattleAgent.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void UnitTrap::Set(std::shared_ptr<UnitId> host, float efTime, float range, float damage) {
    m_host = std::move(host);
    m_haveSpawn = false;
    effectTime = efTime;
    effectRange = range;
    effectDamage = damage;
    m_timeInterval = 0;
    m_timeEffect = 0;
    if (const Unit* planter = m_host ? m_host->unit.Get() : nullptr) {
        targetTeam = planter->unitTeam;
    } else {
        // The patch is registered on its planter's side, so its own side stands in for a missing planter.
        const Unit* own = GetComponent<Unit>();
        targetTeam = own ? own->unitTeam : UnitTeam::None;
        BattleLog::Warn("UnitTrap.Set: no planter on " + gameObject()->GetName() +
                        "; the patch burns the other side of its own");
    }
    transform()->SetLocalScale({range, 1, range});
    m_isBurn = true;
}

void UnitTrap::Update() {
    if (m_haveSpawn) return;
    const float dt = engine::Time::deltaTime();
    m_timeInterval += dt;
    m_timeEffect += dt;
    if (m_timeInterval >= m_updateInterval) {
        m_timeInterval -= m_updateInterval;
        Tick();
    }
    if (m_timeEffect >= effectTime) Finish();
}

void UnitTrap::Tick() {
    const UnitMgr* registry = UnitMgr::Instance();
    BattleAgent* agent = BattleAgent::Instance();
    if (!registry || !agent) return;
    const UnitTeam side = targetTeam == UnitTeam::Friend ? UnitTeam::Enemy : UnitTeam::Friend;
    const UnitMgr::HandleList targets =
        registry->FindUnits(side, UnitTag::Land, effectRange, transform()->position(), nullptr);
    // The planter's object, pooled or not, still lends its current numbers to the burn.
    Unit* attacker = m_host ? m_host->unit.Get() : nullptr;
    for (const UnitMgr::Handle& id : targets) {
        // An earlier hit of this tick may have killed or removed the unit (death handlers run inside it).
        if (id->IsDead()) continue;
        agent->DamageTarget(attacker, id, effectDamage, m_isBurn);
    }
}

void UnitTrap::Finish() {
    m_haveSpawn = true;
    UnitMgr* registry = UnitMgr::Instance();
    const Unit* own = GetComponent<Unit>();
    if (!registry || !own) {
        BattleLog::Warn("UnitTrap: " + gameObject()->GetName() +
                        (own ? " has no registry to leave" : " has no Unit to leave the registry with"));
        return;
    }
    if (own->unitTeam == UnitTeam::Friend)
        registry->RemoveFriend(gameObject(), true);
    else
        registry->RemoveEnemy(gameObject(), true);
}

}  // namespace Battle
