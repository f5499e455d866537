/*
 * Supplies shared steps that derived melee weapons combine in their own overrides: target checks
 * that refuse ships, a hit with a temporary critical rate, and a follow-up shot passed to the gun
 * cached by Awake.
 */
#include "battle/weapons/Hero7Blade.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/ships/UnitShip.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Weapon129.h"
#include "engine/core/GameObject.h"

namespace Battle {

void Hero7Blade::Awake() {
    MeleeWeapon::Awake();
    if (const Unit* h = host.Get()) weapon129 = h->GetComponentInChildren<Weapon129>(true);
}

bool Hero7Blade::IsShip(const Unit& unit) {
    return unit.GetComponent<UnitShip>() != nullptr;
}

bool Hero7Blade::CanUseNoShip(float alertRange1, float alertRange2) {
    if (!MeleeWeapon::CanUse(alertRange1, alertRange2)) return false;
    const Unit* t = TargetUnit();
    // Having no live target still passes here, because the base check has already accepted;
    // ReachNoShip is stricter and needs one.
    return !t || !IsShip(*t);
}

bool Hero7Blade::ReachNoShip() {
    if (!MeleeWeapon::CheckTarget()) return false;
    const Unit* t = TargetUnit();
    return t && !IsShip(*t);
}

void Hero7Blade::DamageWithCritRate(const std::shared_ptr<UnitId>& unit, float amount, float critRate) {
    BattleAgent* agent = BattleAgent::Instance();
    Attr* a = attr.Get();
    if (!agent || !a) return;
    // The destructor puts the old rate back even if the damage call throws, and the Ref covers an
    // Attr destroyed during that call.
    struct Restore {
        engine::Ref<Attr> attr;
        float critRate;
        ~Restore() {
            if (Attr* at = attr.Get()) at->critRate = critRate;
        }
    } restore{a, a->critRate};
    a->critRate = critRate;
    agent->DamageTarget(host.Get(), unit, amount, false);
}

void Hero7Blade::FollowUp(const std::shared_ptr<UnitId>& unit, std::optional<float> damage) {
    if (Weapon129* gun = weapon129.Get()) gun->TrySpawnBullet(unit, damage);
}

}  // namespace Battle
