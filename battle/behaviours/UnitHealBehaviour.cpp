/*
 * Each frame a healer either searches for a wounded ally, walks to the one it has, or holds a beam
 * and a short heal buff on it. Enabling asks the pool for the beam, which may arrive later through
 * a callback, and nothing happens until it has. The target is kept as an id and resolved to a live
 * unit every frame, so a dead ally simply drops out. Disabling or the battle's despawn-all event
 * gives the beam back.
 */
#include "battle/behaviours/UnitHealBehaviour.h"

#include <algorithm>
#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

namespace {

// A unit lacking less than this many hit points counts as whole.
constexpr double kWholeMargin = 1;

// At a maximum of 100, 99.5 counts as whole (0.5 missing) but 99 does not, because exactly 1
// missing fails the strict comparison.
bool Whole(const Health& h) {
    return h.maxHealth - h.health < kWholeMargin;
}

}  // namespace

void UnitHealBehaviour::Awake_Behaviour() {
    isHealing = false;
    Subscribe();
}

void UnitHealBehaviour::Subscribe() {
    // Both creation and each enable come here, so this flag keeps the handler from being added
    // twice; OnDestroy removes just the one token.
    if (registrDeadEvent) return;
    BattleAgent* agent = BattleAgent::Instance();
    if (!agent) return;  // tried again at the next enable
    registrDeadEvent = true;
    m_agent = agent;
    const engine::Ref<UnitHealBehaviour> self(this);
    m_despawnToken = agent->DespawnAllUnitsEvent.Add([self] {
        if (UnitHealBehaviour* b = self.Get()) b->OnDespawnAllUnits();
    });
}

void UnitHealBehaviour::OnDestroy() {
    if (BattleAgent* agent = m_agent.Get()) agent->DespawnAllUnitsEvent.Remove(m_despawnToken);
    BaseBehaviour::OnDestroy();
}

void UnitHealBehaviour::OnEnable_Behaviour() {
    Subscribe();
    target.reset();
    isHealing = false;
    time = 0;
    // The number is captured by the callback below, so Beam can tell a beam meant for this enable
    // from one requested before a disable.
    const int life = ++m_life;
    const engine::Ref<UnitHealBehaviour> self(this);
    EzPool::TrySpawn(
        bulletName, engine::Vector3::zero(),
        [self, life](engine::GameObject* go) {
            UnitHealBehaviour* b = self.Get();
            if (b)
                b->Beam(go, life);
            else if (go)
                EzPool::Despawn(go);
        },
        true);
}

void UnitHealBehaviour::Beam(engine::GameObject* go, int life) {
    if (!go) return;
    // One beam per life: a late one, or a second one, would never be given back.
    if (life != m_life || !healBullet.IsNull()) {
        EzPool::Despawn(go);
        return;
    }
    healBullet = go;
    go->SetActive(false);
    bulletPsr = go->GetComponentInChildren<engine::ParticleSystemRenderer>(true);
}

void UnitHealBehaviour::Disable_Behaviour() {
    ++m_life;
    DespawnBullet();
}

void UnitHealBehaviour::DespawnBullet() {
    engine::GameObject* go = healBullet.Get();
    // The references are cleared before the despawn, so a second call finds no beam and cannot
    // give the same object back twice.
    healBullet = nullptr;
    bulletPsr = nullptr;
    if (go) EzPool::Despawn(go);
}

void UnitHealBehaviour::OnDespawnAllUnits() {
    DespawnBullet();
}

void UnitHealBehaviour::Update_Behaviour() {
    // Either test ends the frame early: the search timer stands still and the heal buff is not
    // refreshed, so it runs out after kAuraDuration.
    if (DoBlackHoreAction()) return;
    if (HeldInPlace()) return;
    UpdateUnitHeal();
}

bool UnitHealBehaviour::IsTargetHealthFull() const {
    const Unit* u = Weapon::LiveUnit(target);
    if (!target) return false;
    const Health* h = u ? u->GetComponent<Health>() : nullptr;
    // A target whose unit is gone or has no Health counts as full, which makes UpdateUnitHeal drop
    // it.
    return !h || Whole(*h);
}

bool UnitHealBehaviour::UpdateUnitHeal() {
    engine::GameObject* beam = healBullet.Get();
    if (!beam) return false;
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    const Unit* host = m_host.Get();
    Unit* t = Weapon::LiveUnit(target);
    if (!t || IsTargetHealthFull()) {
        if (agent && !(host && Util::HasTag(host->unitTag, UnitTag::Soldier))) {
            agent->SetIsStopped(false);
            agent->SetDestination(engine::Vector3::zero());
        }
        isHealing = false;
        target.reset();
        beam->SetActive(false);
        time += engine::Time::deltaTime();
        // The timer is reset when healing starts or on enable, not by a search. After a heal the
        // default wait is 2 seconds, but a search that finds nobody is repeated every frame, and a
        // target lost on the way is replaced at once.
        if (time >= findTargetInterval) FindTarget();
        return true;
    }
    const engine::Vector3 to = t->transform()->position();
    if (isHealing) {
        ShowBeam(to);
        if (BuffMgr* buffs = t->GetComponent<BuffMgr>()) {
            const Attr* attr = m_attr.Get();
            // Added anew every frame with a 0.3 second life, the buff outlasts the gap between
            // frames and fades soon after the healer stops. Without an Attr it heals 0.
            auto args = BuffArgs::Of(BuffType::Heal, kAuraDuration, attr ? attr->Damage() : 0);
            args->updateInterval = healBuffUpdateInterval;
            buffs->AddBuff(args, m_host.Get(), true);
        }
        return true;
    }
    // Distance matters only until healing starts: the branch above returns first, so an ally that
    // then walks away keeps the beam and is not followed.
    if (engine::Vector3::HorizontalDistance(to, transform()->position()) > range) {
        if (agent) {
            agent->SetIsStopped(false);
            agent->SetDestination({to.x, 0, to.z});
        }
    } else {
        if (agent) agent->SetIsStopped(true);
        isHealing = true;
        time = 0;
    }
    return true;
}

void UnitHealBehaviour::ShowBeam(const engine::Vector3& to) {
    engine::GameObject* beam = healBullet.Get();
    beam->SetActive(true);
    const engine::Transform* from = outter.Get();
    const engine::Vector3 start = from ? from->position() : transform()->position();
    engine::Transform* bt = beam->transform();
    bt->SetPosition(start);
    // With both ends at the same point there is no direction to look in, so the old rotation
    // stays.
    if ((to - start).SqrMagnitude() > 0) bt->LookAt(to);
    if (engine::ParticleSystemRenderer* psr = bulletPsr.Get())
        psr->SetLengthScale(engine::Vector3::Distance(start, to));
}

void UnitHealBehaviour::FindTarget() {
    const UnitMgr* mgr = UnitMgr::Instance();
    const Unit* host = m_host.Get();
    if (!mgr || !host) return;
    const std::vector<engine::Ref<Unit>>& side =
        host->unitTeam == UnitTeam::Enemy ? mgr->enemies : mgr->friends;
    struct Candidate {
        Unit* unit;
        double loss;
    };
    std::vector<Candidate> list;
    list.reserve(kMaxCandidates + 1);
    for (const engine::Ref<Unit>& ref : side) {
        Unit* u = ref.Get();
        if (!u || u == host || Util::HasTag(u->unitTag, UnitTag::Air)) continue;
        const Health* h = u->GetComponent<Health>();
        if (!h || Whole(*h)) continue;
        const double loss = h->maxHealth - h->health;
        if (static_cast<int>(list.size()) < kMaxCandidates) {
            list.push_back({u, loss});
            continue;
        }
        const auto least = std::min_element(
            list.begin(), list.end(), [](const Candidate& a, const Candidate& b) { return a.loss < b.loss; });
        // Once ten are kept, a newcomer must beat the smallest loss: if that is 20, a loss of 35
        // replaces it and another 20 is passed over.
        if (loss <= least->loss) continue;
        list.erase(least);
        list.push_back({u, loss});
    }
    if (list.empty()) {
        target.reset();
        return;
    }
    target =
        list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))].unit->GetUnitId();
}

}  // namespace Battle
