/*
 * Steps a hero weapon applies to an object it has just summoned. Prepare clears what a pooled
 * object carries from earlier use and can reject it, so its result decides whether the steps that
 * take a Unit can run. Join then enters the unit in the registry and points its weapons at the
 * other side.
 */
#include "battle/weapons/HeroSummon.h"

#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/HeroSkill.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"

namespace Battle::HeroSummon {

Unit* Prepare(Weapon& w, engine::GameObject& go, const Unit& hero, bool commander) {
    Unit* u = go.GetComponent<Unit>();
    if (!u) {
        // On null the object is already back in the pool, so the caller must not use it.
        w.WarnOnce(HeroSkill::kWarnTemplate,
                   "summons an object without a Battle.Unit: it goes back to the pool");
        EzPool::Despawn(&go);
        return nullptr;
    }
    Attr* a = u->cachedAttr.Get();
    if (!a) a = go.GetComponent<Attr>();
    if (a) a->Reset();
    for (const engine::Ref<Weapon>& ref : u->weapons)
        if (const Weapon* weapon = ref.Get())
            if (WeaponAttr* numbers = weapon->weaponAttr.Get()) numbers->Reset();
    const Attr* heroAttr = hero.cachedAttr.Get();
    if (a && heroAttr) {
        // Copied after the resets, so that they cannot undo it.
        a->id = heroAttr->id;
        if (commander) a->activeCommander = heroAttr->activeCommander;
    }
    return u;
}

void PlayBirth(engine::ClipPlayer* player) {
    if (!player || !player->HasState("birth")) return;
    engine::ClipState* birth = player->Play("birth");
    if (!birth) return;
    // Holds a Ref rather than the pointer, because the player may be gone when the clip ends.
    birth->SetEndAction([p = engine::Ref<engine::ClipPlayer>(player)] {
        if (engine::ClipPlayer* q = p.Get()) q->Play("stand");
    });
}

void Join(Unit& unit, const Unit& hero) {
    const bool enemy = hero.unitTeam == UnitTeam::Enemy;
    if (UnitMgr* mgr = UnitMgr::Instance()) {
        if (enemy)
            mgr->AddEnemy(&unit);
        else
            mgr->AddFriend(&unit);
    }
    for (const engine::Ref<Weapon>& ref : unit.weapons)
        if (Weapon* w = ref.Get()) w->targetTeam = enemy ? UnitTeam::Friend : UnitTeam::Enemy;
}

void SetHitPoints(Unit& unit, double hp) {
    if (Health* health = unit.GetComponent<Health>()) {
        // The maximum goes first, so that a value above the old maximum already fits when the
        // current one is set.
        health->SetMaxHealth(hp);
        health->SetHealth(hp);
    }
}

}  // namespace Battle::HeroSummon
