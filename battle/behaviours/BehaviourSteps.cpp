// The weapon and movement steps the behaviours are assembled from (declared in BaseBehaviour.h).
#include <algorithm>

#include "battle/attributes/WeaponAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/MeleeBase.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {

// The shield assault's first stand-off from the origin.
constexpr float kShieldApproach = 9;
// How far inside the assault band a unit must come before it turns on the shield.
constexpr float kShieldJoinMargin = 0.5f;

// Dropping the height keeps directions and destinations built from the result in the ground plane.
engine::Vector3 Flat(engine::Vector3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

// The agent comes back only when it meets the condition the caller names; otherwise the answer is
// null and the caller skips its agent work. None therefore means "leave the agent alone", even on
// a unit that has one.
engine::NavMeshAgent* BaseBehaviour::Agent(AgentUse use) const {
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    if (!agent) return nullptr;
    switch (use) {
        case AgentUse::Any:
            return agent;
        case AgentUse::ActiveAndEnabled:
            return agent->isActiveAndEnabled() ? agent : nullptr;
        case AgentUse::OnMesh:
            return agent->isActiveAndEnabled() && agent->isOnNavMesh() ? agent : nullptr;
        case AgentUse::None:
            break;
    }
    return nullptr;
}

// Answers whether a buff holds the unit this frame, so the caller can end its update early. A unit
// without a buff manager is never held. With forcedStop false the caller keeps whatever state it
// was in.
bool BaseBehaviour::HeldInPlace(bool forcedStop) {
    const BuffMgr* buffs = m_buffMgr.Get();
    if (!buffs || !buffs->CheckIsInDiff()) return false;
    if (forcedStop) DoInForceState();
    return true;
}

// ---- weapons ----

Weapon* BaseBehaviour::PickWeapon(engine::Ref<Weapon>& current, bool clearFiring) {
    const Unit* host = m_host.Get();
    // A weapon already held is kept without asking whether it can still fire; that check is the
    // caller's. When no weapon can fire, current stays null and so does the result.
    if (current.IsNull() && host && !host->weapons.empty()) {
        const int n = static_cast<int>(host->weapons.size());
        // The walk starts at a random slot and wraps round, so each weapon is asked at most once.
        // With three weapons and s = 2 the order is 2, 0, 1.
        const int s = engine::Random::Range(0, n);
        for (int i = 0; i < n; ++i) {
            Weapon* w = host->weapons[static_cast<size_t>((s + i) % n)].Get();
            if (!w || !w->CanFire()) continue;
            current = w;
            if (clearFiring) w->isFiring = false;
            break;
        }
    }
    return current.Get();
}

// Works one weapon at a time, keeping it in current between frames. True means a weapon took up
// the frame. False means none could be picked or, under dropAnswersFalse, that the held one was
// just dropped.
bool BaseBehaviour::ScanWeapons(engine::Ref<Weapon>& current, const ScanRules& rules) {
    Weapon* w = PickWeapon(current, rules.clearFiring);
    if (!w) return false;
    // The agent is stopped only once a weapon is in hand, so a unit with nothing to fire keeps
    // walking.
    if (engine::NavMeshAgent* agent = Agent(rules.stopAgent)) agent->SetIsStopped(true);
    // Firing is tested before CanFire, so a burst under way goes on even when the weapon could not
    // start a new one.
    if (w->isFiring) {
        if (rules.levelBeforeFire) rules.levelBeforeFire->SetLocalRotation(engine::Quaternion::identity());
        w->Fire();
    } else if (!w->CanFire()) {
        // Only the handle is cleared; the next call picks again from a random slot.
        current = nullptr;
        if (rules.dropAnswersFalse) return false;
    } else {
        if (rules.raiseBeforeAim) *rules.raiseBeforeAim = true;
        // With recheckFiring set, a weapon found firing once Aim has returned is not started a
        // second time.
        if (w->Aim() && !(rules.recheckFiring && w->isFiring)) w->StartFire();
    }
    return true;
}

// Unlike ScanWeapons, this holds no current weapon: each one fires, aims or rests on its own, and
// several may shoot in the same frame.
void BaseBehaviour::WorkEveryWeapon() {
    const Unit* host = m_host.Get();
    if (!host) return;
    // A copy of the handles: a weapon's shot may change the unit's weapon list. The copy borrows the kept
    // buffer; a walk begun from inside a shot finds it taken and copies into a fresh one.
    std::vector<engine::Ref<Weapon>> weapons = std::move(m_weaponWalk);
    weapons.assign(host->weapons.begin(), host->weapons.end());
    for (const engine::Ref<Weapon>& ref : weapons) {
        Weapon* w = ref.Get();
        if (!w) continue;
        if (w->isFiring)
            w->Fire();
        else if (w->CanFire() && w->Aim())
            w->StartFire();
    }
    // Clearing drops the handles but keeps the capacity, so the buffer handed back below saves the
    // next walk an allocation.
    weapons.clear();
    m_weaponWalk = std::move(weapons);
}

// ---- melee ----

bool BaseBehaviour::AssaultShield(engine::ClipPlayer* anim, const ShieldRules& rules) {
    const UnitMgr* mgr = UnitMgr::Instance();
    const Unit* host = m_host.Get();
    if (!mgr || !host) return false;
    // Without a living shield the answer is false, and the caller goes on with its ordinary fight.
    const std::shared_ptr<UnitId>& shield = mgr->sheildFriend;
    if (!shield || shield->IsDead()) return false;
    Weapon* w = host->weapons.empty() ? nullptr : host->weapons.front().Get();
    const WeaponAttr* numbers = w ? w->weaponAttr.Get() : nullptr;
    if (!numbers) return false;  // written when the behaviour was enabled

    // The shield is treated as a circle of radius SheildDis about the origin, so r is the distance
    // from the origin at which the weapon just reaches its edge.
    const float r = numbers->range + UnitMgr::SheildDis;
    const engine::Vector3 position = transform()->position();
    const float d = position.Magnitude();
    const engine::Vector3 away = Flat(position).Normalized();
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    if (w->target != shield) {
        // Only a unit inside the band turns on the shield. If SheildDis were 6 and the range 2, r
        // would be 8, and units from 6 up to but not including 8.5 would join.
        if (d < UnitMgr::SheildDis || d >= r + kShieldJoinMargin) return false;
        w->target = shield;
        if (agent) agent->SetDestination(away * (rules.approachToReach ? r : kShieldApproach));
        return true;
    }
    // Once the shield is the target, the band no longer applies; only being pushed out past r plus
    // the margin makes the unit break off its shot and walk back to r.
    if (d > r + rules.walkBackMargin) {
        if (w->isFiring) w->StopFire();
        PlayClip(anim, "run", true);
        if (agent) {
            agent->SetIsStopped(false);
            agent->SetDestination(away * r);
        }
        return true;
    }
    if (agent) agent->SetIsStopped(true);
    FacePoint(engine::Vector3::zero());
    // The shot starts on one frame and is carried on by later calls, and only while the weapon's
    // state is valid.
    if (!w->isFiring)
        w->StartFire();
    else if (w->IsStateValid())
        w->Fire();
    return true;
}

bool BaseBehaviour::ChaseInMelee(MeleeBase& melee, Weapon& current, engine::ClipPlayer* anim,
                                 const ChaseRules& rules) {
    // The shield goes first: while the assault answers true, the melee target is neither checked
    // nor replaced.
    if (AssaultShield(anim, rules.shield)) return true;
    std::shared_ptr<UnitId> t = melee.target;
    // A missing or dead target is dropped before the search. The outcome is read from current, and
    // if that has no target the method answers false so the caller can do something else.
    if (!t || t->IsDead()) {
        melee.target.reset();
        melee.SerachEnemy();
        t = current.target;
        if (!t) return false;
    }
    engine::NavMeshAgent* agent = Agent(rules.agent);
    // The chase goes on while the target is a live unit out of melee reach. The destination is set
    // again on each call, so it follows a moving target.
    if (const Unit* u = Weapon::LiveUnit(t); u && !melee.CheckTarget()) {
        if (agent) {
            agent->SetIsStopped(false);
            agent->SetDestination(Flat(u->transform()->position()));
        }
        PlayClip(anim, "run", true);
        return true;
    }
    if (agent) agent->SetIsStopped(true);
    Weapon& w = rules.workWithMelee ? melee : current;
    // True although nothing is fired: the unit is still engaged, and the caller must not send it
    // elsewhere.
    if (!w.CheckTarget()) return true;  // it waits this frame
    if (w.isFiring)
        w.Fire();
    else if (w.IsStateValid() && w.Aim())
        w.StartFire();
    return true;
}

// ---- walking and clips ----

void BaseBehaviour::WalkToGoal(engine::ClipPlayer* anim, const WalkRules& rules) {
    engine::NavMeshAgent* agent = Agent(rules.agent);
    // Under Any, a unit with no agent still gets its clip below; under the other uses an unfit
    // agent ends the step with the clip unchanged.
    if (!agent && rules.agent != AgentUse::Any) return;
    if (agent) {
        if (rules.goal) agent->SetDestination(*rules.goal);
        const BuffMgr* buffs = m_buffMgr.Get();
        // The stop distance adds to the agent's own: a stoppingDistance of 1 and a stopDist of 0.5
        // halt it at 1.5. The flag is worked out afresh on each call, so the walk resumes once a
        // pull or knock-back is over.
        const bool stop = agent->remainingDistance() <= agent->stoppingDistance() + rules.stopDist ||
                          (rules.pullStops && buffs && !buffs->blackholeSource.IsNull()) ||
                          (rules.knockBackStops && buffs && buffs->hitBackState > 0);
        agent->SetIsStopped(stop);
    }
    PlayWalkClip(anim);
}

void BaseBehaviour::PlayWalkClip(engine::ClipPlayer* anim, float runSpeedSq) const {
    const engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    // Squared speeds are compared, so runSpeedSq must be a square too: 0.02 stands for about 0.14
    // units per second. Without an agent the speed counts as 0.
    const float speedSq = agent ? agent->velocity().SqrMagnitude() : 0.f;
    PlayClip(anim, speedSq > runSpeedSq ? "run" : "stand", true);
}

void BaseBehaviour::PlayClip(engine::ClipPlayer* anim, std::string_view name, bool fade) {
    if (anim) anim->Play(name, fade ? engine::ClipPlayer::kDefaultFade : 0.f);
}

void BaseBehaviour::PlayClipThen(engine::ClipPlayer* anim, const std::string& clip, bool fade,
                                 engine::ClipAction then) {
    engine::ClipState* state =
        anim ? anim->Play(clip, fade ? engine::ClipPlayer::kDefaultFade : 0.f) : nullptr;
    if (state) {
        state->SetEndAction(std::move(then));
        return;
    }
    // Each missing clip is reported once per behaviour, however often it is asked for.
    if (std::find(m_missingClips.begin(), m_missingClips.end(), clip) == m_missingClips.end()) {
        m_missingClips.push_back(clip);
        BattleLog::Warn("battle: unit " + Vorlin::EngineExtension::GetFullPath(gameObject()) +
                        " has no clip \"" + clip + "\" to wait for; it counts as ended");
    }
    // An empty tween bound to this behaviour ends in the coming animation step, where the clip would have.
    if (engine::Tween* tick = engine::Tween::To([] { return 0.f; }, [](float) {}, 1, 0)) {
        tick->SetTarget(this);
        // The callback is still whole here, since the move above lies on a path that has returned.
        if (then) tick->OnComplete(std::move(then));
    }
}

// The direction is flattened, so the unit turns about the vertical and does not tilt toward a
// higher or lower point.
void BaseBehaviour::FacePoint(engine::Vector3 point) {
    transform()->SetForward(Flat(point - transform()->position()));
}

// Turns by at most maxDegrees per call and, unlike FacePoint, keeps the height difference. A unit
// 90 degrees off with a limit of 5 needs 18 calls.
void BaseBehaviour::TurnToward(engine::Vector3 point, float maxDegrees) {
    engine::Transform* t = transform();
    const engine::Vector3 dir = point - t->position();
    if (dir.SqrMagnitude() < 1e-12f) return;  // the look rotation at one's own position is none
    t->SetRotation(
        engine::Quaternion::RotateTowards(t->rotation(), engine::Quaternion::LookRotation(dir), maxDegrees));
}

// Each problem is a bit of its own in m_unitWarned, so reporting one does not silence another.
void BaseBehaviour::WarnUnitOnce(uint32_t problem, std::string_view message) {
    if (m_unitWarned & problem) return;
    m_unitWarned |= problem;
    BattleLog::Warn("battle: unit " + Vorlin::EngineExtension::GetFullPath(gameObject()) + " " +
                    std::string(message));
}

}  // namespace Battle
