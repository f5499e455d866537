/*
 * Each frame applies knock-back and pull, then either deals with a target or walks to the origin.
 * DoSelfKillUpdate keeps, finds and chases the target; when CheckTarget reports contact it sets
 * startBomb and plays the clip, whose callback runs KillSelf. KillSelf deals the damage and hands
 * over to LeaveBattle, which removes the unit and plays effect and sound. Because the removal can
 * return the object to the pool, target and startBomb are cleared at every enable.
 */
#include "battle/behaviours/LandKillSelfMoveBehaviour.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace Battle {

namespace {
// What every target adds to its own size for the contact test.
constexpr float kContactMargin = 1.3f;
// The probe for the ground below a target starts this high and reaches this far down.
constexpr float kProbeHeight = 100, kProbeLength = 1000;
constexpr const char* kBoomSound = "fire_enemy_g_s_c_boom";

engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, 0, v.z};
}

// The radius that stands for a unit's size: its agent's, its obstacle's, its sphere's, or its box's x size.
std::optional<float> BodySize(const Unit& u) {
    // The first component found decides, so a unit with both an agent and a sphere is measured by
    // its agent alone; with none of the four the caller falls back to the margin.
    if (const auto* agent = u.GetComponent<engine::NavMeshAgent>()) return agent->radius();
    if (const auto* obstacle = u.GetComponent<engine::NavMeshObstacle>()) return obstacle->radius();
    if (const auto* sphere = u.GetComponent<engine::SphereCollider>()) return sphere->radius();
    if (const auto* box = u.GetComponent<engine::BoxCollider>()) return box->size().x;
    return std::nullopt;
}
}  // namespace

void LandKillSelfMoveBehaviour::Awake_Behaviour() {
    anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    target.reset();
    startBomb = false;
    groundLayerMask = engine::LayerMask::GetMask({"Ground"});
    if (isWalle) excludeTargetTag = UnitTag::None;
}

// A reused bomber would otherwise still have startBomb set from its last life, and
// DoSelfKillUpdate would return at its first line on every frame: no chase, no walk, no blast.
void LandKillSelfMoveBehaviour::OnEnable_Behaviour() {
    target.reset();
    startBomb = false;
}

void LandKillSelfMoveBehaviour::Update_Behaviour() {
    DoHitBackAction();
    DoBlackHoreAction();
    if (HeldInPlace()) return;
    if (!DoSelfKillUpdate()) MoveStep();
}

bool LandKillSelfMoveBehaviour::DoSelfKillUpdate() {
    // True keeps MoveStep from running, so a detonating bomber does not walk on and starts no
    // second clip.
    if (startBomb) return true;
    // A target that is no longer live or has turned invisible is dropped here, and a new one is
    // sought in the same frame.
    if (const Unit* u = Weapon::LiveUnit(target); !u || Util::HasTag(u->unitTag, UnitTag::Invisible))
        target.reset();
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    if (!target) {
        const UnitMgr* mgr = UnitMgr::Instance();
        const Unit* host = m_host.Get();
        if (!mgr || !host) return false;
        target = mgr->FindUnit(host->OppositionTeam(), UnitTag::Land, excludeTargetTag, TargetRule::Nearest,
                               range, transform()->position(), nullptr);
        if (!target) return false;
        if (const Unit* u = Weapon::LiveUnit(target); u && agent)
            agent->SetDestination(Flat(u->transform()->position()));
    }
    if (CheckTarget()) {
        startBomb = true;
        if (agent) agent->SetIsStopped(true);
        PlayClipThen(anim.Get(), "attack", false, [self = engine::Ref<LandKillSelfMoveBehaviour>(this)] {
            LandKillSelfMoveBehaviour* b = self.Get();
            const Unit* host = b ? b->m_host.Get() : nullptr;
            // A bomber killed while its clip played has left the battle already: no blast after death.
            if (!host || (host->unitId && host->unitId->IsDead())) return;
            b->KillSelf();
        });
        return true;
    }
    const Unit* u = Weapon::LiveUnit(target);
    // Reached only when the target just found is not live; the frame still counts as busy, and the
    // next call drops the target.
    if (!u) return true;
    const engine::Vector3 at = u->transform()->position();
    // The probe runs from y = 100 down to y = -900 over the target's x and z, so a target standing
    // above the ground still yields the ground point beneath it.
    const engine::Vector3 above(at.x, kProbeHeight, at.z);
    engine::RaycastHit hit;
    const bool ground =
        engine::Physics::Raycast(above, engine::Vector3::down(), hit, kProbeLength, groundLayerMask);
    if (agent) agent->SetDestination(ground ? hit.point : above);
    return true;
}

bool LandKillSelfMoveBehaviour::CheckTarget() {
    const Unit* u = Weapon::LiveUnit(target);
    if (!u) return false;
    // Measured once and kept, also as 0 when there is no agent.
    if (!hostRaduis) {
        const engine::NavMeshAgent* own = m_navMeshAgent.Get();
        hostRaduis = own ? own->radius() : 0.f;
    }
    const std::optional<float> body = BodySize(*u);
    // An agent radius of 0.5 at x scale 2 gives 0.5 * 2 + 1.3 = 2.3; with an own radius of 0.4
    // contact begins at 2.7. Without a measurable body it begins at 1.3 + 0.4 = 1.7.
    const float size = body ? *body * u->transform()->localScale().x + kContactMargin : kContactMargin;
    return engine::Vector3::HorizontalDistance(transform()->position(), u->transform()->position()) <=
           size + *hostRaduis;
}

void LandKillSelfMoveBehaviour::MoveToZeroPoint() {
    WalkToGoal(anim.Get(), {.stopDist = dist, .agent = AgentUse::OnMesh, .knockBackStops = false});
}

engine::Vector3 LandKillSelfMoveBehaviour::BlastPoint() const {
    return transform()->position();
}

void LandKillSelfMoveBehaviour::KillSelf() {
    const engine::Vector3 p = BlastPoint();
    Unit* host = m_host.Get();
    const Attr* a = m_attr.Get();
    BattleAgent* agent = BattleAgent::Instance();
    const UnitMgr* mgr = UnitMgr::Instance();
    if (exploseRange <= 0) {
        if (host && a && agent) agent->DamageTarget(host, target, a->damage * a->attack, false);
        LeaveBattle(p, "commitbomb1", nullptr);
        return;
    }
    if (host && a && agent && mgr)
        // A list of handles: a unit the blast kills leaves the registry's lists while this walks.
        for (const UnitMgr::Handle& id : mgr->FindUnits(host->OppositionTeam(), UnitTag::Land, UnitTag::None,
                                                        TargetRule::None, exploseRange, p, nullptr))
            agent->DamageTarget(host, id, a->damage, false);
    LeaveBattle(p, "commitbomb2", nullptr);
}

void LandKillSelfMoveBehaviour::LeaveBattle(engine::Vector3 at, const char* effect, const char* afterEffect) {
    if (effect) EzPool::TrySpawn(effect, at, nullptr, false);
    const Unit* host = m_host.Get();
    // Each side has its own removal call, chosen by the host's team; without a registry or a host
    // nothing is removed, but the effects and the sound are still requested.
    if (UnitMgr* mgr = UnitMgr::Instance(); mgr && host) {
        engine::GameObject* self = gameObject();
        if (host->unitTeam == UnitTeam::Enemy)
            mgr->RemoveEnemy(self, true);
        else
            mgr->RemoveFriend(self, false);
    }
    // The removal may have sent this object back to the pool: only the point is used from here on.
    if (afterEffect) EzPool::TrySpawn(afterEffect, at, nullptr, false);
    if (BattleAgent* agent = BattleAgent::Instance()) agent->TryPlaySound(kBoomSound, at);
}

}  // namespace Battle
