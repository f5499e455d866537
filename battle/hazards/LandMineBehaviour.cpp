#include "battle/hazards/LandMineBehaviour.h"

#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/timer/Timer.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "config/tables/TableRows.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace Battle {

namespace {
/// Common.DiLeiTime in seconds, or false (logged once) without the tables or their Common row.
bool SelfDestructDelay(float& seconds) {
    const table::CommonDefine* common = TableLookup::Common();
    if (!common) return false;
    seconds = static_cast<float>(common->DiLeiTime);
    return true;
}

/// The horizontal unit direction from `from` to `to`; zero when they stand at the same point.
engine::Vector3 Away(engine::Vector3 from, engine::Vector3 to) {
    engine::Vector3 d{to.x - from.x, 0, to.z - from.z};
    const float len = d.Magnitude();
    return len > 0 ? d / len : engine::Vector3{};
}
}  // namespace

void LandMineBehaviour::Awake_Behaviour() {
    anim = GetComponentInChildren<engine::ClipPlayer>(true);
    exploded = false;
}

void LandMineBehaviour::OnEnable_Behaviour() {
    ++m_life;
    target.reset();
    exploded = false;
    // A pooled mine laid again must still go off on its own, so every life starts its own count.
    StartSelfDestruct();
}

void LandMineBehaviour::Disable_Behaviour() {
    StopSelfDestruct();
}

void LandMineBehaviour::Update_Behaviour() {
    DoSelf();
}

bool LandMineBehaviour::DoSelf() {
    const UnitMgr* registry = UnitMgr::Instance();
    target = registry ? registry->FindUnit(UnitTeam::Enemy, UnitTag::Land, UnitTag::None, TargetRule::None,
                                           triggerRange, transform()->position(), nullptr)
                      : nullptr;
    if (target) Explode();
    return true;
}

void LandMineBehaviour::StartSelfDestruct() {
    StopSelfDestruct();
    float delay = 0;
    if (!SelfDestructDelay(delay)) return;
    Timer* timer = Timer::Instance();
    if (!timer) {
        TableLookup::LogOnce("battle: no battle timer; land mines wait for an enemy and never go off alone");
        return;
    }
    const engine::Ref<LandMineBehaviour> self(this);
    const uint32_t life = m_life;
    m_selfDestruct = timer->TimeOut(delay, [self, life] {
        LandMineBehaviour* mine = self.Get();
        // Another life of the pooled object, or a mine the registry has already taken away, stays put.
        if (!mine || mine->m_life != life || !mine->isActiveAndEnabled()) return;
        const Unit* own = mine->m_host.Get();
        if (own && own->unitId && own->unitId->IsDead()) return;
        mine->m_selfDestruct.reset();
        mine->Explode();
    });
}

void LandMineBehaviour::StopSelfDestruct() {
    if (!m_selfDestruct) return;
    if (Timer* timer = Timer::Instance()) timer->RemoveTimer(m_selfDestruct);
    m_selfDestruct.reset();
}

void LandMineBehaviour::Explode() {
    if (exploded) return;
    exploded = true;
    StopSelfDestruct();
    const engine::Vector3 p = transform()->position();
    if (anim) Util::TryPlayAnim(anim.Get(), "attack", nullptr);

    // Each unit counts once, however many of its colliders the blast touches.
    std::vector<engine::Ref<Unit>> hit;
    for (engine::Collider* c : engine::Physics::OverlapSphere(p, exploseRange, layerMask)) {
        Unit* u = c->GetComponent<Unit>();
        if (!u) {
            BattleLog::Error("unit is null");
            continue;
        }
        const engine::Ref<Unit> ref(u);
        bool seen = false;
        for (const auto& h : hit)
            seen = seen || h == ref;
        if (!seen) hit.push_back(ref);
    }

    const Attr* own = m_attr ? m_attr.Get() : (m_host ? m_host->cachedAttr.Get() : nullptr);
    const float damage = own ? own->damage : 0.f;
    const bool commanderMine = own && own->activeCommander;
    BattleAgent* agent = BattleAgent::Instance();
    for (const engine::Ref<Unit>& ref : hit) {
        Unit* u = ref.Get();
        if (!u) continue;  // destroyed by an earlier hit's handlers
        const std::shared_ptr<UnitId> id = u->GetUnitId();
        if (agent) agent->DamageTarget(landMineSource.Get(), id, damage, false);
        if (id->IsDead() || !commanderMine) continue;
        u = id->unit.Get();
        const Unit* source = landMineSource.Get();
        BuffMgr* buffs = u ? u->GetComponent<BuffMgr>() : nullptr;
        if (!buffs || !source || source->unitTeam == u->unitTeam) continue;
        auto push = std::make_shared<BuffArgs>();
        push->type = BuffType::HitBack2;
        push->duration = 1;
        push->valueVector = Away(p, u->transform()->position());
        buffs->AddBuff(push, nullptr, false);
    }

    // The removal may hand the mine back to its pool, so what follows uses only what was read before.
    const std::string sound = fireSound;
    const Unit* source = landMineSource.Get();
    const Attr* sourceAttr = source ? source->cachedAttr.Get() : nullptr;
    const char* effect = sourceAttr && sourceAttr->activeCommander ? "minehit3" : "aerialbombhit1";
    if (UnitMgr* registry = UnitMgr::Instance()) registry->RemoveFriend(gameObject(), false);
    EzPool::TrySpawn(effect, p, {}, false);
    if (!sound.empty() && agent) agent->TryPlaySound(sound, p);
}

}  // namespace Battle
