/*
 * Turns the breaking of the host's shield into an area burst. Awake hooks OnShieldBroken to the
 * host's event and keeps both the unit and the token, which OnDestroy needs to unhook it. The
 * burst runs when the event fires, independent of the weapon's own firing.
 */
#include "battle/weapons/Hero1ShieldBreakWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/core/Transform.h"

namespace Battle {

void Hero1ShieldBreakWeapon::Awake() {
    Hero1ShieldWeapon::Awake();
    if (Unit* h = host.Get()) {
        m_subscribed = h;
        // The handler holds a Ref rather than a bare pointer, so an event raised after the weapon
        // is gone does nothing.
        m_token = h->OnShieldBroken.Add([self = engine::Ref<Hero1ShieldBreakWeapon>(this)] {
            if (Hero1ShieldBreakWeapon* w = self.Get()) w->OnShieldBroken();
        });
    }
}

void Hero1ShieldBreakWeapon::OnDestroy() {
    if (Unit* h = m_subscribed.Get()) h->OnShieldBroken.Remove(m_token);
    m_subscribed = nullptr;
    Hero1ShieldWeapon::OnDestroy();
}

void Hero1ShieldBreakWeapon::OnShieldBroken() {
    if (brokenDamageRate <= 0) return;
    Unit* h = host.Get();
    if (!h) return;
    const engine::Vector3 at = h->transform()->position();
    EzPool::TrySpawn("shieldcrack", at, nullptr, false);
    UnitMgr* mgr = UnitMgr::Instance();
    BattleAgent* agent = BattleAgent::Instance();
    const Attr* a = attr.Get();
    if (!mgr || !agent || !a) return;
    // With damage 100, brokenDamageRate 0.5 and attack 1.2, each unit found takes 60.
    const float amount = a->damage * brokenDamageRate * a->attack;
    for (const auto& unit : mgr->FindUnits(HeroSkill::Opposing(*h), UnitTag::Land,
                                           static_cast<float>(shieldBrokenRange), at, nullptr))
        agent->DamageTarget(h, unit, amount, false);
}

}  // namespace Battle
