/*
 * Provides the defence steps that defending units share, with rule structs to set where they
 * differ. On each frame DefendStep either picks a usable weapon into curWeapon, idles, or works
 * the weapon it holds. Before a shot the virtual MoveToAttackPointAndAim brings the unit into
 * reach, for which WalkAndAim is the common means. The weapon list is a copy made by ResetDefence,
 * so that must run before the steps are used. idleTime grows while no weapon is held and sends the
 * unit home once it is long enough.
 */
#include "battle/behaviours/DefenderBehaviour.h"

#include <any>

#include "battle/attributes/DefendAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/barrack/Barrack.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/ships/UnitShip.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {

// The squared agent speed above which a defender shows its run clip.
constexpr float kRunSpeedSq = 0.02f;

// Goes depth first, a unit's own players before its children's. An inactive child is skipped with
// everything below it, but the starting object itself is not tested.
void CollectPlayers(engine::GameObject* go, std::vector<engine::Ref<engine::ClipPlayer>>& out) {
    std::vector<engine::ClipPlayer*> own;
    go->GetComponents<engine::ClipPlayer>(own);
    for (engine::ClipPlayer* p : own)
        out.emplace_back(p);
    for (engine::Transform* child : go->transform()->children())
        if (child->gameObject()->activeSelf()) CollectPlayers(child->gameObject(), out);
}

}  // namespace

std::vector<engine::Ref<engine::ClipPlayer>> DefenderBehaviour::ActivePlayers(engine::GameObject* go) {
    std::vector<engine::Ref<engine::ClipPlayer>> out;
    if (go) CollectPlayers(go, out);
    return out;
}

void DefenderBehaviour::PlayAll(Players players, std::string_view clip, bool fade) {
    for (const engine::Ref<engine::ClipPlayer>& p : players)
        PlayClip(p.Get(), clip, fade);
}

void DefenderBehaviour::ResetDefence(const Unit* host) {
    if (!host) host = m_host.Get();
    // Copied into the list kept from the last life, so a unit back from the pool allocates nothing.
    if (host)
        weapons.assign(host->weapons.begin(), host->weapons.end());
    else
        weapons.clear();
    // The weapon and idle time of an earlier life must not carry over into this one.
    curWeapon = nullptr;
    idleTime = 0;
    // Looked up first and added only if absent, so the unit does not end up with a second manager.
    if (m_buffMgr.IsNull()) m_buffMgr = GetComponent<BuffMgr>();
    if (m_buffMgr.IsNull()) m_buffMgr = gameObject()->AddComponent<BuffMgr>();
}

void DefenderBehaviour::FindDefence() {
    defendAttr = GetComponent<DefendAttr>();
    curWeapon = nullptr;
    idleTime = 0;
}

bool DefenderBehaviour::HeldAfterPushAndPull() {
    // Knock-back and pull are worked before the hold is tested, so a held unit can still be moved
    // by them.
    DoHitBackAction();
    DoBlackHoreAction();
    return HeldInPlace();
}

void DefenderBehaviour::IdelUpdate_Behaviour() {
    if (m_buffMgr.IsNull()) m_buffMgr = GetComponent<BuffMgr>();
    GoHome();
}

std::optional<engine::Vector3> DefenderBehaviour::HomePoint() const {
    const auto it = m_commonData.find(Barrack::initPosition);
    if (it == m_commonData.end()) return std::nullopt;
    // The pointer form of any_cast gives null on another type instead of throwing, so an entry
    // that is not a Vector3 counts as no home.
    if (const auto* p = std::any_cast<engine::Vector3>(&it->second)) return *p;
    return std::nullopt;
}

bool DefenderBehaviour::AlertRanges(float& r1, float& r2) {
    const DefendAttr* d = defendAttr.Get();
    // On false the two ranges are left untouched, and the caller must not go on to use them.
    if (!d) {
        WarnUnitOnce(kWarnNoDefendAttr, "defends without a Battle.DefendAttr: it stands still");
        return false;
    }
    r1 = d->alertRange1;
    r2 = d->alertRange2;
    return true;
}

bool DefenderBehaviour::Pulled() const {
    const BuffMgr* buffs = m_buffMgr.Get();
    return buffs && !buffs->blackholeSource.IsNull();
}

void DefenderBehaviour::PlayRunOrStand(Players players, bool fade, std::string_view stand) const {
    const engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    const bool running = agent && agent->velocity().SqrMagnitude() > kRunSpeedSq;
    PlayAll(players, running ? "run" : stand, fade);
}

bool DefenderBehaviour::ChooseWeapon(float r1, float r2, const DefendRules& rules) {
    // Besides testing the weapon, this stores it in curWeapon on success, so the loops below can
    // stop at the first true.
    const auto usable = [&](Weapon* w) {
        if (!w || !w->CanUse(r1, r2)) return false;
        if (rules.skipShipTargets && !rules.canAttackShip)
            if (const Unit* t = w->TargetUnit(); t && t->GetComponent<UnitShip>()) return false;
        curWeapon = w;
        return true;
    };
    const int n = static_cast<int>(weapons.size());
    switch (rules.pick) {
        case Pick::LastToFirst:
            for (int i = n - 1; i >= 0; --i)
                if (usable(weapons[static_cast<size_t>(i)].Get())) return true;
            return false;
        case Pick::FirstToLast:
            for (int i = 0; i < n; ++i)
                if (usable(weapons[static_cast<size_t>(i)].Get())) return true;
            return false;
        // Ammunition alone decides which slot is asked. With 3 rounds left only weapon 0 is tried,
        // even if it proves unusable; with none, or without its numbers, only weapon 1 is.
        case Pick::AmmoFirst: {
            Weapon* first = n > 0 ? weapons[0].Get() : nullptr;
            const WeaponAttr* numbers = first ? first->weaponAttr.Get() : nullptr;
            if (numbers && numbers->ammo > 0) return usable(first);
            return usable(n > 1 ? weapons[1].Get() : nullptr);
        }
    }
    return false;
}

void DefenderBehaviour::Idle(float r1, Players players, const DefendRules& rules) {
    const Unit* host = m_host.Get();
    const UnitMgr* mgr = UnitMgr::Instance();
    const Weapon* first = weapons.empty() ? nullptr : weapons.front().Get();
    // If the unit, the manager or the first weapon is missing, no search is made and the unit
    // idles as if nobody were near.
    if (host && mgr && first) {
        const std::shared_ptr<UnitId> near =
            mgr->FindUnit(first->targetTeam, first->targetTag, TargetRule::None, r1,
                          host->transform()->position(), nullptr);
        const Unit* u = Weapon::LiveUnit(near);
        const bool nobody =
            !u || (rules.shipCountsAsNobody && !rules.canAttackShip && u->GetComponent<UnitShip>());
        // The idle time stands still here but is not reset; that happens in DefendStep once a
        // weapon is held.
        if (!nobody) return;  // it waits for a weapon to become usable
    }
    idleTime += engine::Time::deltaTime();
    // With homeAfter at 3 and frames of 0.5 seconds, GoHome runs on the sixth idle frame and on
    // each idle frame after it, as the time keeps growing.
    if (idleTime >= rules.homeAfter) {
        GoHome();
        if (!rules.idleRunClip) return;
    } else if (!rules.idleRunClip) {
        PlayAll(players, "stand", false);
        return;
    }
    PlayRunOrStand(players, false);
}

void DefenderBehaviour::StartPassive(Weapon& current) {
    const Unit* host = m_host.Get();
    // Only the unit's first weapon sets off passives; a shot from another slot ends here.
    if (!host || host->weapons.empty() || host->weapons.front().Get() != &current) return;
    // A copy: a start may change the unit's lists.
    engine::ScratchList<engine::Ref<Weapon>> passives;
    passives.items() = host->passiveWeapons;
    for (const engine::Ref<Weapon>& ref : passives.items()) {
        Weapon* p = ref.Get();
        if (!p || !p->TryTrigger()) continue;
        p->target = current.target;
        // The passive takes over as the current weapon, so the next DefendStep carries on its
        // shot. At most one is started per call.
        curWeapon = p;
        p->StartFire();
        return;
    }
}

void DefenderBehaviour::DefendStep(float r1, float r2, Players players, const DefendRules& rules) {
    if (curWeapon.IsNull()) {
        // A weapon picked now is first worked on the next call, so choosing and acting never share
        // a frame.
        if (ChooseWeapon(r1, r2, rules)) return;
        if (rules.homeAfter >= 0) Idle(r1, players, rules);
        return;
    }
    idleTime = 0;
    Weapon* w = curWeapon.Get();
    if (w->isFiring) {
        w->Fire();
        // Without dropWhenDone the finished weapon stays current, and CanUse decides on the next
        // frame whether to keep it.
        if (rules.dropWhenDone && !w->isFiring) curWeapon = nullptr;
    } else if (!w->CanUse(r1, r2)) {
        curWeapon = nullptr;
    } else if (MoveToAttackPointAndAim()) {
        w->StartFire();
        if (rules.passiveChain) StartPassive(*w);
    }
}

bool DefenderBehaviour::WalkAndAim(Weapon& w, Players players, const ApproachRules& rules) {
    // True from this method means the shot may start. A pull prevents that, even for a weapon in
    // reach and aimed.
    if (Pulled()) return false;
    if (w.isFiring) return true;
    const Unit* t = Weapon::LiveUnit(w.target);
    if (!t) return rules.noTargetShortcut;
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    if (!w.CheckTarget()) {
        engine::Vector3 goal = t->transform()->position();
        // The goal for a tower is put at height 0, so the agent heads for its foot and not for a
        // raised position.
        if (rules.towerAtGround && Util::HasTag(t->unitTag, UnitTag::Tower)) goal.y = 0;
        if (agent) {
            agent->SetIsStopped(false);
            agent->SetDestination(goal);
        }
        PlayAll(players, "run", false);
        return false;
    }
    // The agent is stopped only after the aim succeeds; until then its last order stands.
    if (!w.Aim()) return false;
    if (agent) {
        agent->SetIsStopped(true);
        // Clearing the velocity halts the unit at once, and a clip chosen by speed then shows it
        // standing.
        agent->SetVelocity(engine::Vector3::zero());
    }
    PlayAll(players, rules.stand, false);
    return true;
}

void DefenderBehaviour::WalkHome(Players players, const HomeRules& rules) {
    if (Pulled()) return;
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    // With needsAgent an inactive agent ends the step. Otherwise the agent is released even if no
    // home is found below.
    if (rules.needsAgent) {
        if (!agent || !agent->isActiveAndEnabled()) return;
    } else if (agent) {
        agent->SetIsStopped(false);
    }
    const std::optional<engine::Vector3> home = HomePoint();
    if (!home || !agent) return;
    agent->SetIsStopped(false);
    agent->SetDestination(*home);
    // The clip follows the present speed, so a unit that has not yet begun to move still shows its
    // stand clip.
    PlayRunOrStand(players, true, rules.stand);
}

}  // namespace Battle
