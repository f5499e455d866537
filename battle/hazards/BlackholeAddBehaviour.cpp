/*
 * Runs two separate clocks in Update_Behaviour, one for pulls and one for damage. Each takes a
 * fresh center from the transform before its search, because Pull and Hurt measure from that
 * shared field and not from the transform. Pull only asks each unit's BuffMgr for a buff and moves
 * nothing itself, while Hurt sends its damage through BattleAgent.
 */
#include "battle/hazards/BlackholeAddBehaviour.h"

#include <memory>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/BlackholeAttr.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
// A missing registry or field gives an empty list, so the callers' loops simply do nothing.
UnitMgr::HandleList Candidates(const Unit* field, float range, engine::Vector3 center) {
    const UnitMgr* registry = UnitMgr::Instance();
    if (!registry || !field) return {};
    return registry->FindUnits(field->OppositionTeam(), UnitTag::Land, UnitTag::Hero, TargetRule::None, range,
                               center, nullptr);
}
}  // namespace

// Without a BlackholeAttr only the count restarts and the interval keeps its present value. An
// interval of 0 means a damage check every frame.
void BlackholeAddBehaviour::SetInterval() {
    m_checkDamageTime = 0;
    if (const BlackholeAttr* attr = GetComponent<BlackholeAttr>())
        m_checkDamageInterval = attr->fireRate;
    else
        TableLookup::LogOnce("battle: black-hole field " + gameObject()->GetName() +
                             " has no BlackholeAttr; its damage interval stays at the template's");
}

void BlackholeAddBehaviour::OnEnable_Behaviour() {
    EnableBehavior();
    SetInterval();
}

void BlackholeAddBehaviour::Update_Behaviour() {
    const float dt = engine::Time::deltaTime();
    time += dt;
    if (time >= timeInterval) {
        center = transform()->position();
        // The excess is dropped here, while the damage clock below keeps it. With both intervals
        // at 1 and frames of 0.3, both fire at 1.2; the pull then needs four more frames, the
        // damage only three (0.2 + 0.9 = 1.1).
        time = 0;
        Pull();
    }
    m_checkDamageTime += dt;
    if (m_checkDamageTime >= m_checkDamageInterval) {
        m_checkDamageTime -= m_checkDamageInterval;
        center = transform()->position();
        Hurt();
    }
}

void BlackholeAddBehaviour::Pull() {
    Unit* field = m_host.Get();
    for (const UnitMgr::Handle& id : Candidates(field, exploseRange, center)) {
        Unit* u = id->unit.Get();
        BuffMgr* buffs = u ? u->GetComponent<BuffMgr>() : nullptr;
        if (!buffs) continue;
        const engine::Vector3 at = u->transform()->position();
        // A unit between two fields belongs to the nearer one.
        if (const Unit* other = buffs->blackholeSource.Get();
            other && other != field &&
            engine::Vector3::HorizontalDistance(at, other->transform()->position()) <
                engine::Vector3::HorizontalDistance(at, center))
            continue;
        const Attr* attr = u->cachedAttr.Get();
        // Equal weight is still pulled: gravity 5 takes weight 5 and leaves weight 6. A unit
        // without an Attr counts as weight 0.
        if (!(blackholeGravity >= (attr ? attr->weight : 0.f))) continue;
        auto request = std::make_shared<BuffArgs>();
        request->type = BuffType::Blackhole;
        request->duration = 1;
        request->value = blackholeGravity;
        buffs->AddBuff(request, field, false);
    }
}

void BlackholeAddBehaviour::Hurt() {
    Unit* field = m_host.Get();
    BattleAgent* agent = BattleAgent::Instance();
    if (!field || !agent) return;
    // The field carries its shooter's damage and id, so the tallies credit the shooter.
    const Attr* attr = m_attr ? m_attr.Get() : field->cachedAttr.Get();
    // With no Attr at all the hits still go out, with a damage of 0.
    const float damage = attr ? attr->damage : 0.f;
    for (const UnitMgr::Handle& id : Candidates(field, exploseRange, center))
        agent->DamageTarget(field, id, damage, false);
}

}  // namespace Battle
