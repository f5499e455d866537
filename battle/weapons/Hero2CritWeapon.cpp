/*
 * Arms a lobbed shot by a timed random roll and keeps it armed until it is fired. IsStateValid
 * makes the roll, paced by CheckPeriod; CanUse calls it first and only then picks a target; Fire
 * launches the shot and clears isValid, so the next one needs a new roll. lastCheckTime and
 * isValid carry this state from call to call.
 */
#include "battle/weapons/Hero2CritWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void Hero2CritWeapon::Awake() {
    ParabolaWeapon::Awake();
    Unit* h = host.Get();
    if (!h) return;
    heroAttr = h->GetComponent<HeroAttr>();
    if (!h->weapons.empty())
        if (const Weapon* main = h->weapons.front().Get()) mainWeaponAttr = main->GetComponent<WeaponAttr>();
}

float Hero2CritWeapon::CheckPeriod() {
    const WeaponAttr* own = weaponAttr.Get();
    const WeaponAttr* main = mainWeaponAttr.Get();
    const float period = own ? own->reloadTime : 0.f;
    // An own reload of 10 s, with the main weapon's reload down from 2 s to 1 s, gives 10 × (1 /
    // 2) = 5 s. The test for a positive initial reload keeps the divisor from being zero.
    if (main && main->initReloadTime > 0) return period * (main->reloadTime / main->initReloadTime);
    WarnOnce(HeroSkill::kWarnTemplate,
             "finds no main weapon with an initial reload time: its rolls follow its own reload alone");
    return period;
}

bool Hero2CritWeapon::IsStateValid() {
    if (isValid) return true;
    const float now = engine::Time::time();
    if (now - lastCheckTime < CheckPeriod()) return false;
    // Stamped before the remaining checks, so an invalid ranged weapon, a missing chance or a lost
    // roll each use up the period.
    lastCheckTime = now;
    if (!RangeWeapon::IsStateValid()) return false;
    const std::optional<float> chance = HeroSkill::Arg(*this, heroAttr.Get(), 1, 0);
    if (!chance) return false;
    const int r = engine::Random::Range(0, 100);
    // A chance of 0.25 gives 25 > r, which holds for r from 0 to 24.
    if (*chance * 100 > static_cast<float>(r)) isValid = true;
    return isValid;
}

bool Hero2CritWeapon::CanUse(float alertRange1, float alertRange2) {
    Unit* h = host.Get();
    if (!h || !IsStateValid()) return false;
    const Weapon* main = h->weapons.empty() ? nullptr : h->weapons.front().Get();
    target = main ? main->target : nullptr;
    const engine::Vector3 hostPos = h->transform()->position();
    // A borrowed target is kept only when it is visible and within either range, measured
    // horizontally: alertRange1 from the host or alertRange2 from the world origin.
    if (const Unit* t = TargetUnit(); t && !Util::HasTag(t->unitTag, UnitTag::Invisible)) {
        const engine::Vector3 p = t->transform()->position();
        if (engine::Vector3::HorizontalDistance(p, hostPos) <= alertRange1 ||
            engine::Vector3::HorizontalDistance(p, engine::Vector3::zero()) <= alertRange2)
            return true;
    }
    const UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return false;
    target = mgr->FindUnit(targetTeam, targetTag, UnitTag::None, targetRule, alertRange1, hostPos, nullptr);
    if (target) return true;
    target = mgr->FindUnit(targetTeam, targetTag, UnitTag::None, targetRule, alertRange2,
                           engine::Vector3::zero(), nullptr);
    return target != nullptr;
}

void Hero2CritWeapon::Fire() {
    ParabolaWeapon::Fire();
    isValid = false;
}

void Hero2CritWeapon::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!LiveUnit(unit)) return;
    const std::optional<float> extra = HeroSkill::Arg(*this, heroAttr.Get(), 1, 1);
    const Attr* a = attr.Get();
    BattleAgent* agent = BattleAgent::Instance();
    if (!extra || !a || !agent) return;
    agent->DamageTarget(host.Get(), unit, a->damage * a->attack + *extra, false);
}

}  // namespace Battle
