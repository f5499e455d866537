/*
 * Chooses each frame between marching in formation and fighting alone, and in both cases walks
 * only when the fighting step answers that it has nothing to do. In formation, FormationFire keeps
 * m_target and copies it into the first weapon, which it then works directly. Alone, a ranged unit
 * uses the base class's weapon scan and a melee unit its chase. m_ownWeapon is shared by both
 * ways, and disabling empties it.
 */
#include "battle/behaviours/LandFireMoveBehaviour.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Formation.h"
#include "battle/weapons/MeleeWeapon.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {
// A ranged member further than this from its slot walks back into it before it fires (squared: 0.3).
constexpr float kSlotSlackSq = 0.09f;
}  // namespace

Weapon* LandFireMoveBehaviour::FirstWeapon() const {
    const Unit* host = m_host.Get();
    return host && !host->weapons.empty() ? host->weapons.front().Get() : nullptr;
}

void LandFireMoveBehaviour::TakeMeleeWeapons() {
    Weapon* first = FirstWeapon();
    m_ownWeapon = first;
    // Stays null when the first weapon is of another type, which the melee paths test before
    // chasing.
    m_meleeWeapon = dynamic_cast<MeleeWeapon*>(first);
}

void LandFireMoveBehaviour::Awake_Behaviour() {
    m_anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    if (!m_isFar) TakeMeleeWeapons();
}

void LandFireMoveBehaviour::OnEnable() {
    if (m_isFar) {
        m_ownWeapon = nullptr;
        if (!FirstWeapon()) WarnUnitOnce(kWarnNoWeapon, "fights at range but has no weapon: it only walks");
        return;
    }
    // Taken again at each enable, because Disable_Behaviour empties m_ownWeapon.
    TakeMeleeWeapons();
    if (!FirstWeapon())
        WarnUnitOnce(kWarnNoWeapon, "fights in melee but has no weapon: it only walks");
    else if (m_meleeWeapon.IsNull())
        WarnUnitOnce(kWarnNoMelee,
                     "fights in melee but its first weapon is not a Battle.MeleeWeapon: it only "
                     "walks, or fights in formation with it");
}

void LandFireMoveBehaviour::Disable_Behaviour() {
    m_ownWeapon = nullptr;
}

Formation* LandFireMoveBehaviour::MyFormation() const {
    const Unit* host = m_host.Get();
    return host && host->m_isForamtion ? host->m_formation.Get() : nullptr;
}

void LandFireMoveBehaviour::Update_Behaviour() {
    DoHitBackAction();
    DoBlackHoreAction();
    if (HeldInPlace()) return;
    if (MyFormation()) {
        if (!FormationFire()) FormationMove();
        return;
    }
    const bool busy = m_isFar ? EnemyFire() : EnemyMeleeFire();
    if (!busy) EnemyMove();
}

bool LandFireMoveBehaviour::FormationFire() {
    Weapon* w = FirstWeapon();
    m_ownWeapon = w;
    const Formation* f = MyFormation();
    if (!w || !f) return false;
    // Comes before the IsInFire test, so a melee member can go for the shield even while its
    // formation is not attacking.
    if (ForceAttackShield()) return true;
    if (!f->IsInFire()) {
        // Both copies of the target are dropped, so the next attack starts with a new search
        // instead of an old target.
        m_target.reset();
        w->target.reset();
        return false;
    }
    // Not null here: MyFormation returns a formation only when there is a host.
    const Unit* host = m_host.Get();
    const engine::Vector3 position = transform()->position();
    // Compares squares to avoid a root. An offset of 0.2 on both x and z gives 0.08 and the unit
    // may fire; 0.3 and 0.1 give 0.10 and it walks back first.
    if (m_isFar && (host->GetFormationPos() - position).SqrMagnitude() > kSlotSlackSq) return false;

    const engine::Vector3 centre = f->transform()->position();
    const Unit* kept = Weapon::LiveUnit(m_target);
    // The kept target is measured from the formation's centre, not from this unit, so a member
    // does not follow it out of the troop's search range.
    if (!kept ||
        engine::Vector3::HorizontalDistance(kept->transform()->position(), centre) > f->m_serachRange) {
        m_target.reset();
        w->target.reset();
        const UnitMgr* mgr = UnitMgr::Instance();
        if (!mgr) return false;
        const UnitMgr::HandleList candidates = mgr->FindUnits(
            UnitTeam::Friend, w->targetTag, UnitTag::None, w->targetRule, f->m_serachRange, centre, nullptr);
        if (candidates.empty()) return false;
        const WeaponAttr* numbers = w->weaponAttr.Get();
        const float reach = numbers ? numbers->range : 0;
        // The first candidate is the fallback, and the loop replaces it with the first one within
        // this unit's own reach. With a reach of 4 and candidates at 9 and 3, the second is taken;
        // at 9 and 7 the first stays and the unit has to walk.
        m_target = candidates.front();
        for (const UnitMgr::Handle& c : candidates)
            if (const Unit* u = Weapon::LiveUnit(c);
                u && engine::Vector3::HorizontalDistance(u->transform()->position(), position) <= reach) {
                m_target = c;
                break;
            }
    }
    w->target = m_target;

    engine::NavMeshAgent* agent = Agent(AgentUse::OnMesh);
    // Three cases: run after a target that fails the check, work the weapon when its state allows,
    // else stand and wait. All of them answer true, so FormationMove does not give the agent a
    // second destination in the same frame.
    if (!w->CheckTarget()) {
        if (const Unit* t = Weapon::LiveUnit(m_target); t && agent) {
            const engine::Vector3 at = t->transform()->position();
            agent->SetIsStopped(false);
            agent->SetDestination({at.x, 0, at.z});
        }
        PlayClip(m_anim.Get(), "run", true);
    } else if (w->IsStateValid()) {
        if (agent) agent->SetIsStopped(true);
        if (w->isFiring)
            w->Fire();
        else if (w->Aim())
            w->StartFire();
    } else {
        PlayClip(m_anim.Get(), "stand", true);
        if (agent) agent->SetIsStopped(true);
    }
    return true;
}

void LandFireMoveBehaviour::FormationMove() {
    const Unit* host = m_host.Get();
    if (!host) return;
    WalkToGoal(m_anim.Get(), {.stopDist = dist,
                              .agent = AgentUse::OnMesh,
                              .goal = host->GetFormationPos(),
                              .knockBackStops = false});
}

bool LandFireMoveBehaviour::EnemyFire() {
    return ScanWeapons(m_ownWeapon, {.stopAgent = AgentUse::ActiveAndEnabled});
}

bool LandFireMoveBehaviour::EnemyMeleeFire() {
    // Looked up again while empty, so a weapon the unit receives after its enable step is still
    // found.
    if (m_meleeWeapon.IsNull()) m_meleeWeapon = dynamic_cast<MeleeWeapon*>(FirstWeapon());
    MeleeWeapon* melee = m_meleeWeapon.Get();
    Weapon* current = m_ownWeapon.Get();
    // Without a melee weapon there is nothing to chase with; the shield assault needs none.
    if (!melee || !current) return ForceAttackShield();
    return ChaseInMelee(*melee, *current, m_anim.Get(),
                        {.shield = {.approachToReach = true, .walkBackMargin = 0.5f},
                         .agent = AgentUse::OnMesh,
                         .workWithMelee = true});
}

void LandFireMoveBehaviour::EnemyMove() {
    WalkToGoal(m_anim.Get(), {.stopDist = m_StopDis, .agent = AgentUse::OnMesh});
}

bool LandFireMoveBehaviour::ForceAttackShield() {
    if (m_isFar) return false;
    // Both references are filled before the assault, since AssaultShield is not given a weapon
    // here and this method can run before either is set.
    if (m_ownWeapon.IsNull()) m_ownWeapon = FirstWeapon();
    if (m_meleeWeapon.IsNull()) m_meleeWeapon = dynamic_cast<MeleeWeapon*>(FirstWeapon());
    return AssaultShield(m_anim.Get(), {.approachToReach = true, .walkBackMargin = 0.5f});
}

}  // namespace Battle
