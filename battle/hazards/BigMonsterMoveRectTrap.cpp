/*
 * Moves a rectangle across the field in a straight line and damages the opposing units it passes
 * over. SetForward places and aims it, Update carries it on and runs CheckDamage at intervals, and
 * it returns itself to the pool when its time is up or the agent asks for all units to go. A unit
 * is hit at most once between two enablings, because m_haveDamage remembers its uid until OnEnable
 * clears it.
 */
#include "battle/hazards/BigMonsterMoveRectTrap.h"

#include <memory>
#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/Spawner.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace hazards {

using namespace Battle;

namespace {
/// Common.PVPMonsterAtkFix, or 1 (logged once) without the tables or their Common row.
float PvpFactor() {
    const table::CommonDefine* common = TableLookup::Common();
    return common ? common->PVPMonsterAtkFix : 1;
}
}  // namespace

void BigMonsterMoveRectTrap::OnEnable() {
    m_timeTemp = 0;
    m_beginTime = engine::Time::time();
    m_haveDamage.clear();
    if (BattleAgent* agent = BattleAgent::Instance()) {
        // The handler holds a reference that is checked on use, so an event arriving after the
        // trap is gone does nothing.
        const engine::Ref<BigMonsterMoveRectTrap> self(this);
        m_agent = agent;
        m_despawnToken = agent->DespawnAllUnitsEvent.Add([self] {
            if (BigMonsterMoveRectTrap* trap = self.Get()) trap->Despawn();
        });
    }
}

void BigMonsterMoveRectTrap::OnDisable() {
    // The token belongs to the agent that issued it, so it is handed back to the stored one rather
    // than to whichever is current.
    if (BattleAgent* agent = m_agent.Get(); agent && m_despawnToken)
        agent->DespawnAllUnitsEvent.Remove(m_despawnToken);
    m_agent.Reset();
    m_despawnToken = 0;
}

void BigMonsterMoveRectTrap::SetForward(engine::Vector3 targetPoistion, engine::Vector3 startPoint) {
    engine::Transform* t = transform();
    t->SetPosition(startPoint);
    const engine::Vector3 d = targetPoistion - startPoint;
    const float len = d.Magnitude();
    // A target practically on the start point gives a zero direction instead of a division by
    // zero, and the trap then stays put. Otherwise, from (0,0,0) to (3,0,4) the length is 5 and
    // the direction (0.6,0,0.8); an offset of 1 starts the trap at (-0.6,0,-0.8).
    m_forward = len < 0.00001f ? engine::Vector3{} : d / len;
    t->SetPosition(startPoint - m_forward * m_offSetDis);
    t->SetForward(m_forward);
}

void BigMonsterMoveRectTrap::Despawn() {
    engine::GameObject* go = gameObject();
    EzPool::Despawn(go);
    // An object that is not a pooled instance stays where it is; switched off, it neither sweeps on nor
    // asks to be returned again every frame.
    if (go->activeSelf() && isActiveAndEnabled()) go->SetActive(false);
}

void BigMonsterMoveRectTrap::Update() {
    if (engine::Time::time() >= m_beginTime + m_durationTime) {
        Despawn();
        return;
    }
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    t->SetPosition(t->position() + m_forward * (m_moveSpeed * dt));
    m_timeTemp += dt;
    if (m_timeTemp >= m_damageCheckInterval) {
        CheckDamage();
        // Subtracting keeps the remainder: with an interval of 0.2 and 0.25 gathered, 0.05 counts
        // toward the next check. A long frame still runs one check, and the surplus is worked off
        // in the following frames.
        m_timeTemp -= m_damageCheckInterval;
    }
}

void BigMonsterMoveRectTrap::CheckDamage() {
    const UnitMgr* registry = UnitMgr::Instance();
    if (!registry) return;
    if (m_pointTr.size() < 4) {
        TableLookup::LogOnce("battle: " + gameObject()->GetName() +
                             " has fewer than four corner points; the sweep hits nothing");
        return;
    }
    for (size_t i = 0; i < 4; ++i) {
        const engine::Transform* corner = m_pointTr[i].Get();
        if (!corner) {
            TableLookup::LogOnce("battle: " + gameObject()->GetName() +
                                 " has a missing corner point; the sweep hits nothing");
            return;
        }
        // Read afresh for each check, as the trap has moved since the last one.
        rectPoint[i] = corner->position();
    }

    const std::vector<engine::Ref<Unit>>& side =
        m_team == UnitTeam::Friend ? registry->enemies : registry->friends;
    // Units are gathered first and hit afterwards, so nothing a hit does to the registry's list
    // can disturb the walk over it.
    UnitMgr::HandleList inside;
    for (const engine::Ref<Unit>& ref : side) {
        const Unit* u = ref.Get();
        if (!u || !u->unitId || u->unitId->IsDead() || m_haveDamage.count(u->unitId->uid)) continue;
        if (!Util::CheckIsInRect(rectPoint[0], rectPoint[1], rectPoint[2], rectPoint[3],
                                 u->transform()->position()))
            continue;
        m_haveDamage[u->unitId->uid] = true;
        inside.push_back(u->unitId);
    }

    BattleAgent* agent = BattleAgent::Instance();
    const Spawner* spawner = Spawner::Instance();
    const bool pvp = spawner && spawner->IsPvP();
    float total = 0;
    for (const UnitMgr::Handle& id : inside) {
        // Looked up again through the handle, since an earlier hit in this loop may have removed
        // the unit.
        const Unit* u = id->unit.Get();
        const Health* health = u ? u->GetComponent<Health>() : nullptr;
        if (!health) continue;
        // With m_damagePara 0.25 and m_damageExtra 50, a unit of 1000 maximum health takes 300,
        // while a boss takes the flat 50.
        double amount = Util::HasTag(u->unitTag, UnitTag::Boss)
                            ? static_cast<double>(m_damageExtra)
                            : health->maxHealth * m_damagePara + m_damageExtra;
        if (pvp) amount *= PvpFactor();
        const float hit = static_cast<float>(amount);
        if (agent) agent->DamageTarget(nullptr, id, hit, false);
        // Adds the amount asked for, not the health actually lost.
        total += hit;
        if (id->IsDead()) continue;
        // The damage call may have removed the unit, so the pointer is fetched anew before its tag
        // is read. Surviving air units are the ones stunned.
        u = id->unit.Get();
        if (!u || !Util::HasTag(u->unitTag, UnitTag::Air)) continue;
        if (BuffMgr* buffs = u->GetComponent<BuffMgr>()) {
            auto stun = std::make_shared<BuffArgs>();
            stun->type = BuffType::Stun;
            stun->duration = m_stunAirTime;
            buffs->AddBuff(stun, nullptr, false);
        }
    }
    // Hits without an attacker are not tallied by the damage resolution, so the sweep books its own.
    if (agent) agent->CountDamage(m_team, kTallyKey, total);
}

}  // namespace hazards
