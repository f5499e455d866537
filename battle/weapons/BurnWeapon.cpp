/*
 * Turns one firing into one area burn: Act marks the firing and its time, OnBurn computes the
 * amount from the host's Attr, and the static BurnLandUnits deals it without using any weapon
 * state.
 */
#include "battle/weapons/BurnWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void BurnWeapon::Act() {
    // Marked before the burn, so a host without an Attr still uses up its firing.
    fired = true;
    lastFireTime = engine::Time::time();
    OnBurn();
}

void BurnWeapon::OnBurn() {
    const Attr* a = attr.Get();
    if (!a) return;
    // Damage 10, BurnRate 0.5 and attack 3 give 15 for each unit.
    BurnLandUnits(host.Get(), BurnRange, a->damage * BurnRate * a->attack);
}

void BurnWeapon::BurnLandUnits(Unit* host, float range, float amount) {
    const UnitMgr* mgr = UnitMgr::Instance();
    BattleAgent* agent = BattleAgent::Instance();
    if (!host || !mgr || !agent) return;
    // A list of handles: a burnt unit that dies leaves the registry's lists while this walks.
    engine::ScratchList<UnitMgr::Handle> found;
    mgr->FindUnits(found.items(), host->OppositionTeam(), UnitTag::Land, UnitTag::None, TargetRule::None,
                   range, host->transform()->position(), nullptr);
    for (const UnitMgr::Handle& id : found.items())
        agent->DamageTarget(host, id, amount, false);
}

}  // namespace Battle
