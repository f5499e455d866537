/*
 * Plays a chain of dashes and strikes, one step per call of Fire. StartFire arms step 1, Dash
 * moves the hero and sets step 2, and Strike deals the blow, waits, then either picks a new target
 * and goes back to step 1 or calls StopFire. The fields step, count, fired and lastStartFireTime
 * carry the chain from one call to the next. StopFire takes back what StartFire laid on the hero,
 * so a chain that runs out, loses its target or is disabled ends through it.
 */
#include "battle/weapons/Hero7WuDiZhan.h"

#include <limits>

#include "battle/attributes/Attr.h"
#include "battle/attributes/WuDiZhanWeaponAttr.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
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

WuDiZhanWeaponAttr* Hero7WuDiZhan::ChainNumbers() {
    // The cast gives null for a missing component and for one of another kind alike; the chain
    // then has one strike and StopFire gives no closing buffs.
    auto* numbers = dynamic_cast<WuDiZhanWeaponAttr*>(weaponAttr.Get());
    if (!numbers)
        WarnOnce(HeroSkill::kWarnTemplate, "has no Battle.WuDiZhanWeaponAttr: its chain has one strike");
    return numbers;
}

engine::NavMeshAgent* Hero7WuDiZhan::Agent() {
    if (navMeshAgent.IsNull())
        if (const Unit* h = host.Get()) navMeshAgent = h->GetComponent<engine::NavMeshAgent>();
    return navMeshAgent.Get();
}

engine::GameObject* Hero7WuDiZhan::Trail() {
    if (trail.IsNull())
        if (Unit* h = host.Get()) trail = HeroSkill::Part(*this, h->gameObject(), "hero7/trail");
    return trail.Get();
}

void Hero7WuDiZhan::PlayOnAll(const std::string& clip, float fade) {
    for (const auto& ref : anim)
        if (engine::ClipPlayer* p = ref.Get()) p->Play(clip, fade);
}

void Hero7WuDiZhan::OnEnable() {
    Hero7Blade::OnEnable();
    if (engine::GameObject* t = Trail()) t->SetActive(false);
}

void Hero7WuDiZhan::OnDisable() {
    // StopFire also grants the hide and critical buffs, so it runs here only when a chain is
    // really on.
    if (isFiring) StopFire();
    Hero7Blade::OnDisable();
}

bool Hero7WuDiZhan::CheckTarget() {
    const Unit* t = TargetUnit();
    if (!t || IsShip(*t)) return false;
    return engine::Vector3::HorizontalDistance(t->transform()->position(), transform()->position()) <=
           bounceRange;
}

void Hero7WuDiZhan::StartFire() {
    step = 1;
    fired = false;
    isFiring = true;
    const WuDiZhanWeaponAttr* numbers = ChainNumbers();
    count = numbers ? numbers->bounceCount : 0;
    lastStartFireTime = engine::Time::time();
    PlayOnAll("run");
    // Dash writes the hero's position directly, so the agent is off before the first dash and
    // stays off until StopFire.
    if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
    if (Unit* h = host.Get())
        if (BuffMgr* buffs = h->GetComponent<BuffMgr>())
            invincibleBuff =
                buffs->AddBuff(BuffArgs::Of(BuffType::Invincible, kInvincibleTime), nullptr, false);
    if (engine::GameObject* t = Trail()) t->SetActive(true);
}

void Hero7WuDiZhan::Fire() {
    if (step == 1)
        Dash();
    else
        Strike();
}

void Hero7WuDiZhan::Dash() {
    fired = false;
    Unit* h = host.Get();
    const Unit* t = TargetUnit();
    if (!h || !t) {
        // Nobody left to dash to: the chain ends here.
        StopFire();
        return;
    }
    engine::Transform* self = h->transform();
    const engine::Vector3 p = t->transform()->position();
    const engine::Vector3 to{p.x, self->position().y, p.z};
    // The direction is taken before the move, since afterwards the difference would be zero. A
    // hero already on the spot keeps its rotation, as a zero vector has no direction to look in.
    engine::Vector3 look = to - self->position();
    if (look.Magnitude() > std::numeric_limits<float>::denorm_min())
        self->SetRotation(engine::Quaternion::LookRotation(look));
    self->SetPosition(to);
    PlayOnAll(animName, kDashFade);
    // From here the time marks this dash, not the start of the chain, so the waits in Strike begin
    // anew for each target.
    lastStartFireTime = engine::Time::time();
    step = 2;
}

void Hero7WuDiZhan::Strike() {
    const float now = engine::Time::time();
    if (!fired && now - lastStartFireTime >= fireActionTime) {
        fired = true;
        // The local handle keeps both calls below on the same unit, even if target changes in
        // between.
        const std::shared_ptr<UnitId> blow = target;
        MeleeBase::DamageTarget(blow);
        const Attr* a = attr.Get();
        const WeaponAttr* numbers = weaponAttr.Get();
        // With an attack of 100, a damageRate of 1.5 and a flat damage of 20, FollowUp gets 170;
        // without an Attr only the flat 20 remains.
        if (numbers) FollowUp(blow, (a ? a->damage : 0.f) * numbers->damageRate + numbers->damage);
        lastFireTime = now;
    }
    // count still includes the current strike here. With a bounceCount of 3 and a fireDuration of
    // 1, the strikes last 0.5, 0.5 and 1 second, and the third finds c at 1 and ends the chain.
    const float strikeTime = count >= 2 ? fireDuration / 2 : fireDuration;
    if (now - lastStartFireTime < strikeTime) return;
    const int c = count;
    count = c - 1;
    if (c >= 2)
        if (std::shared_ptr<UnitId> next = FindTarget()) {
            target = std::move(next);
            step = 1;
            PlayOnAll("run");
            return;
        }
    StopFire();
}

std::shared_ptr<UnitId> Hero7WuDiZhan::FindTarget() {
    const UnitMgr* mgr = UnitMgr::Instance();
    const Unit* h = host.Get();
    if (!mgr || !h) return nullptr;
    const engine::Vector3 at = h->transform()->position();
    engine::ScratchList<UnitMgr::Handle> borrowed;
    UnitMgr::HandleList& exclude = borrowed.items();
    if (target) exclude.push_back(target);
    if (auto next =
            mgr->FindUnit(targetTeam, targetTag, UnitTag::None, targetRule, bounceRange, at, &exclude))
        return next;
    // With nobody else in reach the search runs again without the exclusion, so a lone enemy can
    // take several strikes of one chain.
    return mgr->FindUnit(targetTeam, targetTag, UnitTag::None, targetRule, bounceRange, at, nullptr);
}

void Hero7WuDiZhan::StopFire() {
    isFiring = false;
    PlayOnAll(standAnimName);
    if (engine::NavMeshAgent* agent = Agent()) agent->SetEnabled(true);
    Unit* h = host.Get();
    BuffMgr* buffs = h ? h->GetComponent<BuffMgr>() : nullptr;
    if (buffs && invincibleBuff) buffs->RemoveBuff(invincibleBuff);
    invincibleBuff.reset();
    if (const WuDiZhanWeaponAttr* numbers = ChainNumbers(); numbers && h) {
        GiveBuff(*h, BuffType::Hero7Hide, numbers->hideDuration);
        GiveBuff(*h, BuffType::CritRate, numbers->hideDuration, numbers->critRate);
    }
    if (engine::GameObject* t = Trail()) t->SetActive(false);
}

}  // namespace Battle
