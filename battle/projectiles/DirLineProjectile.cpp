#include "battle/projectiles/DirLineProjectile.h"

#include "battle/attributes/HeroAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/IBladeWeapon.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void DirLineProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    LineProjectile::Init(w, std::move(t));
    targets.clear();
    if (!w) return;  // no weapon: it idles out its lifetime like any bullet
    // Room for every unit of the side it sweeps, so a pooled blade stops growing its list after its first
    // flight.
    if (const UnitMgr* mgr = UnitMgr::Instance())
        targets.reserve((w->targetTeam == UnitTeam::Enemy ? mgr->enemies : mgr->friends).size());
    const auto* blade = dynamic_cast<const IBladeWeapon*>(w);
    if (!blade) {
        CannotSetUp(kTypeName, "needs the hero's sweeping weapon (Battle.Hero3DirWeapon)");
        return;
    }
    const Unit* h = w->host.Get();
    const HeroAttr* hero = h ? h->GetComponent<HeroAttr>() : nullptr;
    if (!hero || hero->skill1Args.empty()) {
        CannotSetUp(kTypeName, "needs the host's HeroAttr.skill1Args for its lifetime");
        return;
    }
    raduis = blade->BladeRaduis();
    lifeTime = hero->skill1Args[0];
}

void DirLineProjectile::Update() {
    time += engine::Time::deltaTime();
    if (lifeTime <= time) {
        // Straight to the pool: a blade leaves no trail to fade.
        EzPool::TryDespawn(gameObject());
        SetEnabled(false);
        return;
    }
    if (!weapon) return;
    RangeWeapon* w = LiveWeapon();
    if (!w) {
        Finish();  // the unit that threw it is gone: the blade deals nothing more
        return;
    }
    Fly();
    UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return;
    engine::ScratchList<UnitMgr::Handle> scratch;
    const UnitMgr::HandleList& found = scratch.items();
    mgr->FindUnits(scratch.items(), w->targetTeam, w->targetTag, raduis, transform()->position(), &targets);
    targets.insert(targets.end(), found.begin(), found.end());
    const engine::Ref<RangeWeapon> owner(w);
    for (const auto& unit : found) {
        RangeWeapon* live = owner.Get();  // a hit may end the weapon's unit, and its object with it
        if (!live) return;
        live->DamageTarget(unit);
    }
}

}  // namespace Battle
