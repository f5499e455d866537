/*
 * Runs a skill in two phases: a burst of area damage, then a walk back to a stored home position
 * during which the weapon still counts as firing. Fire relies on repeated calls and moves through
 * the phases by comparing the time since lastStartFireTime with fireActionTime and fireDuration;
 * fired keeps the burst to one run and isGohome marks the second phase. Finish or the branch
 * without a home ends the firing.
 */
#include "battle/weapons/Hero3BurningWeapon.h"

#include <any>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {

void PlayOnAll(const std::vector<engine::Ref<engine::ClipPlayer>>& players, const char* clip) {
    for (const auto& ref : players)
        if (engine::ClipPlayer* p = ref.Get()) p->Play(clip);
}

}  // namespace

void Hero3BurningWeapon::Awake() {
    MeleeWeapon::Awake();
    if (Unit* h = host.Get()) heroAttr = h->GetComponent<HeroAttr>();
}

void Hero3BurningWeapon::StartFire() {
    MeleeWeapon::StartFire();
    isGohome = false;
}

void Hero3BurningWeapon::Burn() {
    // Set before the lookups, so a missing skill number skips the damage without a retry on the
    // next call; the sound and the impact effect still follow.
    fired = true;
    const std::optional<float> radius = HeroSkill::Arg(*this, heroAttr.Get(), 2, 0);
    const std::optional<float> amount = HeroSkill::Arg(*this, heroAttr.Get(), 2, 1);
    UnitMgr* mgr = UnitMgr::Instance();
    BattleAgent* agent = BattleAgent::Instance();
    if (radius && amount && mgr && agent) {
        engine::ScratchList<UnitMgr::Handle> found;
        mgr->FindUnits(found.items(), targetTeam, targetTag, *radius, transform()->position(), nullptr);
        for (const auto& unit : found.items())
            agent->DamageTarget(host.Get(), unit, *amount, false);
    }
    TryPlayFireSound();
    if (!impact.empty())
        if (const Unit* h = host.Get())
            EzPool::TrySpawn(impact, h->transform()->position() + h->transform()->forward(), nullptr, false);
}

void Hero3BurningWeapon::Finish() {
    StopFire();
    PlayOnAll(anim, "stand");
    isGohome = false;
}

void Hero3BurningWeapon::Fire() {
    const float now = engine::Time::time();
    if (!fired && now - lastStartFireTime >= fireActionTime) Burn();
    Unit* h = host.Get();
    engine::NavMeshAgent* agent = h ? h->GetComponent<engine::NavMeshAgent>() : nullptr;
    // With fireActionTime 0.5 and fireDuration 2, the burn comes on the first call at or after 0.5
    // s and the turn for home on the first at or after 2 s; one late call can do both.
    if (now - lastStartFireTime >= fireDuration && !isGohome) {
        // A stopped agent would accept the new destination but not move towards it.
        if (agent) agent->SetIsStopped(false);
        const BaseBehaviour* behaviour = h ? h->GetComponent<BaseBehaviour>() : nullptr;
        const engine::Vector3* home = nullptr;
        // The stored value is type-erased: the pointer form of any_cast gives null instead of
        // throwing when it holds another type, which then counts as having no home.
        if (behaviour)
            if (auto it = behaviour->m_commonData.find("initPosition"); it != behaviour->m_commonData.end())
                home = std::any_cast<engine::Vector3>(&it->second);
        if (!home || !agent) {
            // Nowhere to walk back to: the firing ends here, and its cooldown with it.
            lastFireTime = now;
            StopFire();
            return;
        }
        agent->SetDestination(*home);
        isGohome = true;
        m_homeSince = now;
        lastFireTime = now;
        PlayOnAll(anim, "run");
    }
    // Losing the agent also ends the walk, since arrival could no longer be measured.
    if (isGohome && (!agent || agent->remainingDistance() < kHomeReach || now - m_homeSince >= kGoHomeLimit))
        Finish();
}

}  // namespace Battle
