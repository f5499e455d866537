/*
 * Strikes the units found around the hero once per firing, then sends one follow-up. Repeated Fire
 * calls drive it: each compares the time since lastStartFireTime with the action time and the full
 * duration, and fired stops a second slash.
 */
#include "battle/weapons/Hero7ManYueZhan.h"

#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void Hero7ManYueZhan::Fire() {
    const float now = engine::Time::time();
    // Rewritten on each call, so the cooldown runs from the last call of the firing rather than
    // from its start.
    lastFireTime = now;
    if (!fired && now - lastStartFireTime >= fireActionTime) Slash();
    if (now - lastStartFireTime >= fireDuration) StopFire();
}

void Hero7ManYueZhan::Slash() {
    fired = true;
    TryPlayFireSound();
    const Unit* h = host.Get();
    const UnitMgr* mgr = UnitMgr::Instance();
    const WeaponAttr* numbers = Numbers();
    if (!h || !mgr || !numbers) return;
    engine::ScratchList<UnitMgr::Handle> struck;
    mgr->FindUnits(struck.items(), targetTeam, targetTag, numbers->exploseRange, h->transform()->position(),
                   nullptr);
    for (const auto& unit : struck.items()) {
        // The qualified name bypasses virtual dispatch, so the base hit is used as it is.
        MeleeBase::DamageTarget(unit);
        // Looked up after the hit, which may have removed the unit; no impact effect is spawned
        // then.
        if (const Unit* u = unit->unit.Get(); u && !impact.empty())
            EzPool::TrySpawn(impact, u->transform()->position(), nullptr, false);
    }
    const Attr* a = attr.Get();
    if (!struck.items().empty())
        FollowUp(struck.items().front(), (a ? a->damage : 0.f) * numbers->damageRate);
}

}  // namespace Battle
