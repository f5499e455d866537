/*
 * Forwards the engine's lifecycle calls to hooks that derived behaviours override, and adds the
 * checks they share. Awake looks up the sibling components before any hook runs, and Update picks
 * the fighting hook, the idle hook or neither from the pause flag and the battle agent. The
 * knock-back and pull steps take their state from the buff manager and move the unit by warping
 * its navigation agent.
 */
#include "battle/behaviours/BaseBehaviour.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {
// The weight of a unit whose template leaves it at 0.
constexpr float kDefaultWeight = 80;
}  // namespace

BaseBehaviour::BaseBehaviour() {
    m_commonData.reserve(5);
}

void BaseBehaviour::Awake() {
    m_attr = GetComponent<Attr>();
    m_buffMgr = GetComponent<BuffMgr>();
    m_navMeshAgent = GetComponent<engine::NavMeshAgent>();
    m_host = GetComponent<Unit>();
    // The hook comes last so that an override can already use the components cached above.
    Awake_Behaviour();
}

void BaseBehaviour::Start() {
    Start_Behaviour();
}

void BaseBehaviour::OnEnable() {
    OnEnable_Behaviour();
}

void BaseBehaviour::OnDisable() {
    Disable_Behaviour();
}

void BaseBehaviour::Update() {
    if (m_pause) return;
    const BattleAgent* agent = BattleAgent::Instance();
    if (!agent) return;  // no battle root: nothing to gate on
    // Until the battle is ready the idle hook runs and isFight is not consulted.
    if (agent->isReadyBattle) {
        if (!agent->isFight) return;  // a ready battle that is not fighting freezes every unit
        if (m_buffMgr.IsNull()) m_buffMgr = GetComponent<BuffMgr>();
        Update_Behaviour();
    } else {
        IdelUpdate_Behaviour();
    }
}

void BaseBehaviour::SetVariable(const std::string& key, std::any value) {
    m_commonData[key] = std::move(value);
}

void BaseBehaviour::DisableBehavior() {
    m_pause = true;
}

void BaseBehaviour::EnableBehavior() {
    SetEnabled(true);
    m_pause = false;
}

bool BaseBehaviour::UpdateStun() const {
    const BuffMgr* buffs = m_buffMgr.Get();
    return buffs && buffs->stun > 0;
}

void BaseBehaviour::DoHitBackAction() {
    const BuffMgr* buffs = m_buffMgr.Get();
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    if (!buffs || buffs->hitBackState <= 0 || !agent) return;
    if (agent->isOnNavMesh()) agent->SetIsStopped(true);
    // Only the direction of the push counts, since its length is normalized away: at hitSpeed 2 a
    // frame of 0.02 s moves the unit 0.04.
    const engine::Vector3 d = buffs->hitBackForward.Normalized();
    transform()->SetForward(-d);  // it faces the blow
    agent->Warp(transform()->position() + d * (hitSpeed * engine::Time::deltaTime()));
}

bool BaseBehaviour::DoBlackHoreAction() {
    const BuffMgr* buffs = m_buffMgr.Get();
    if (!buffs) return false;
    const Unit* source = buffs->blackholeSource.Get();
    if (!source) {
        // Forgetting the strength once the source is gone makes the next pull read the value of
        // its own buff.
        m_blackHoleGravity.reset();
        return false;
    }
    if (!m_blackHoleGravity) {
        const std::shared_ptr<Buff> pull = buffs->GetBuff(BuffType::Blackhole);
        // Nothing is cached on this path, so the buff is looked up again in the next frame.
        if (!pull || !pull->args) return false;
        m_blackHoleGravity = pull->args->value;
    }
    const Attr* attr = m_attr.Get();
    // The fallback also keeps the division below from dividing by 0. A strength of 400 on the
    // default weight 80 pulls 5 units per second, or 0.1 in a frame of 0.02 s; twice the weight
    // halves that.
    const float weight = attr && attr->weight != 0 ? attr->weight : kDefaultWeight;
    const float step = *m_blackHoleGravity / weight * engine::Time::deltaTime();
    const engine::Vector3 position = transform()->position();
    const engine::Vector3 dir = (source->transform()->position() - position).Normalized();
    if (engine::NavMeshAgent* agent = m_navMeshAgent.Get()) {
        if (agent->enabled() && agent->isOnNavMesh()) {
            agent->SetIsStopped(true);
            // The agent is stopped first so that its own path does not work against the pull. Off
            // the mesh, or with the agent disabled, the transform is moved directly instead.
            agent->Warp(position + dir * step);
        } else {
            transform()->SetPosition(position + dir * step);
        }
    }
    // A unit not registered yet has no handle; its first one would read alive.
    const Unit* host = m_host.Get();
    // A missing host answers true, and a host without a handle answers false.
    return host ? host->unitId && host->unitId->IsDead() : true;
}

void BaseBehaviour::DoInForceState() {
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    // The stop outlasts this frame, since nothing in this method lets the agent go again.
    if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->SetIsStopped(true);
}

}  // namespace Battle
