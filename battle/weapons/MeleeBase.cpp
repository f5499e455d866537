/*
 * Runs a close-combat firing from reach test to knock-back. CheckTarget measures reach between
 * body edges and Aim turns the whole host; StartFire then re-arms the strike, and Fire, called
 * each frame, lets it fall once through the derived class's Strike. DamageTarget adds the
 * knock-back to the base damage. The fired flag and lastStartFireTime tie these calls together, so
 * StartFire must come before Fire.
 */
#include "battle/weapons/MeleeBase.h"

#include <limits>

#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/shields/ForceField.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace Battle {

// The first component found decides, in the order agent, obstacle, sphere, box. A box 2 wide on a
// unit scaled by 1.5 counts as 3.
float MeleeBase::BodyRadius(const Unit& unit) {
    float r = 0;
    if (const auto* agent = unit.GetComponent<engine::NavMeshAgent>())
        r = agent->radius();
    else if (const auto* obstacle = unit.GetComponent<engine::NavMeshObstacle>())
        r = obstacle->radius();
    else if (const auto* sphere = unit.GetComponent<engine::SphereCollider>())
        r = sphere->radius();
    else if (const auto* box = unit.GetComponent<engine::BoxCollider>())
        r = box->size().x;  // the full size, as the reach has always counted it
    return r * unit.transform()->localScale().x;
}

bool MeleeBase::CheckTarget() {
    // Measured once and kept, so a later change of the agent's radius has no effect on the reach.
    if (!hostRaduis) {
        const Unit* h = host.Get();
        const auto* agent = h ? h->GetComponent<engine::NavMeshAgent>() : nullptr;
        if (!agent)
            WarnOnce(kWarnNoAgent, "belongs to a unit without a navigation agent: its body counts as 0 wide");
        hostRaduis = agent ? agent->radius() : 0.f;
    }
    const Unit* t = TargetUnit();
    const WeaponAttr* numbers = weaponAttr.Get();
    if (!t || !numbers || Util::HasTag(t->unitTag, UnitTag::Invisible)) return false;
    // With a host radius of 0.5, a target radius of 0.5 at scale 2 and a range of 1, the reach is
    // 0.5 + 1 + 1 = 2.5.
    return engine::Vector3::HorizontalDistance(t->transform()->position(), transform()->position()) <=
           *hostRaduis + BodyRadius(*t) + numbers->range;
}

bool MeleeBase::Aim(engine::Vector3 targetPosition) {
    Unit* h = host.Get();
    if (!h) return true;
    const WeaponAttr* numbers = weaponAttr.Get();
    // Without numbers the step is 0: the host does not turn, but still counts as aimed if it
    // already faces the point.
    const float step = (numbers ? numbers->aimRotateSpeed : 0.f) * engine::Time::deltaTime();
    engine::Transform* t = h->transform();
    engine::Vector3 o = targetPosition - t->position();
    o.y = 0;
    // Straight above or below the host there is nothing to turn toward.
    if (o.Magnitude() <= std::numeric_limits<float>::denorm_min()) return true;
    t->SetRotation(
        engine::Quaternion::RotateTowards(t->rotation(), engine::Quaternion::LookRotation(o), step));
    // Tested after this frame's turn; an aimDir of 0.9 accepts about 26 degrees to either side.
    return engine::Vector3::Dot(o.Normalized(), t->forward()) >= aimDir;
}

void MeleeBase::StartFire() {
    Weapon::StartFire();
    fired = false;
}

void MeleeBase::Fire() {
    const float now = engine::Time::time();
    // The rest of the step still runs in the frame the firing ends.
    if (now - lastStartFireTime >= fireDuration) StopFire();
    // With fireActionTime 0.3 and fireDuration 0.5, a slow frame that arrives at 0.6 ends the
    // firing and still lands the strike.
    if (!fired && now - lastStartFireTime >= fireActionTime) {
        fired = true;
        // A copy, because Strike may change target; the force field's flash and AfterStrike must
        // concern the unit that was struck.
        const std::shared_ptr<UnitId> blow = target;
        Strike(blow);
        TryPlayFireSound();
        if (!impact.empty()) {
            const Unit* h = host.Get();
            const engine::Transform* at = h ? h->transform() : transform();
            // One unit in front of the host, wherever the target stands.
            const engine::Vector3 p = at->position() + at->forward();
            EzPool::TrySpawn(impact, p, nullptr, false);
            if (Unit* t = LiveUnit(blow); t && Util::HasTag(t->unitTag, UnitTag::Forcefield))
                if (ForceField* field = t->GetComponent<ForceField>()) field->OnHit(p, false);
        }
        AfterStrike(blow);
    }
    // Renewed every frame of the firing, so the cooldown runs from its last frame rather than from
    // the strike.
    lastFireTime = now;
    // Rolled every frame: the roll of the frame in which the firing ends decides whether the cooldown is
    // skipped.
    if (RollCombo()) lastFireTime = -999;
}

void MeleeBase::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!LiveUnit(unit)) return;
    Weapon::DamageTarget(unit);
    const Unit* h = host.Get();
    if (m_hitLimit && BattleModes::kMeleeHitLimit.Has(BattleModes::Current()) && h &&
        h->transform()->position().Magnitude() > kHitLimitDistance)
        return;
    // Looked up again because the damage above may have killed the unit.
    Unit* u = LiveUnit(unit);
    if (hitBack <= 0 || !u || !Util::HasTag(u->unitTag, UnitTag::Land)) return;
    const Attr* theirs = u->GetComponent<Attr>();
    // The knock-back must exceed the defence: kind 1 against a defence of 1 does nothing, kind 2
    // pushes. A unit without an Attr defends with 0.
    if ((theirs ? theirs->defendHitBack : 0) < hitBack) KnockBack(*u, hitBack);
}

bool MeleeBase::SerachEnemy() {
    if (LiveUnit(target)) return true;
    UnitMgr* mgr = UnitMgr::Instance();
    const Unit* h = host.Get();
    // The search is centred on the host, and without a registry or host the old target is cleared.
    target = mgr && h ? mgr->FindUnit(targetTeam, targetTag, excludeTargetTag, targetRule, searchRange,
                                      h->transform()->position(), nullptr)
                      : nullptr;
    return target != nullptr;
}

bool MeleeBase::MeeleCanFire() {
    if (!IsStateValid()) return false;
    return KeepOrFindTarget(searchRange);
}

}  // namespace Battle
