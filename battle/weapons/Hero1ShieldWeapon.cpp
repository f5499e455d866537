/*
 * Arms the host's shield on a cooldown taken from the hero's skill numbers. Awake caches the
 * hero's components, CanUse makes the host its own target and asks IsStateValid, and StartFire
 * looks up the shield strength and hands it to the Shield component.
 */
#include "battle/weapons/Hero1ShieldWeapon.h"

#include "battle/attributes/HeroAttr.h"
#include "battle/shields/Shield.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

void Hero1ShieldWeapon::Awake() {
    Weapon::Awake();
    if (Unit* h = host.Get()) {
        heroAttr = h->GetComponent<HeroAttr>();
        health = h->GetComponent<Health>();
    }
}

bool Hero1ShieldWeapon::IsStateValid() {
    const std::optional<float> cooldown = HeroSkill::Arg(*this, heroAttr.Get(), 1, 0);
    // A missing skill number yields an empty optional, so the skill stays unusable instead of
    // having no cooldown.
    return cooldown && engine::Time::time() - lastFireTime > *cooldown;
}

bool Hero1ShieldWeapon::CanUse(float, float) {
    if (Unit* h = host.Get()) target = h->GetUnitId();
    return IsStateValid();
}

void Hero1ShieldWeapon::StartFire() {
    Weapon::StartFire();
    Unit* h = host.Get();
    const std::optional<float> value = HeroSkill::Arg(*this, heroAttr.Get(), 1, 1);
    // The base start has already run by now, so a missing number costs only the shield points.
    if (!h || !value) return;
    Shield* shield = h->GetComponent<Shield>();
    if (!shield) shield = h->gameObject()->AddComponent<Shield>();
    shield->Init(*value, 0);
}

}  // namespace Battle
