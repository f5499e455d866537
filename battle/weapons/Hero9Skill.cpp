/*
 * Runs the shared timing of a skill: OnEnable arms the first wait, StartFire clears fired, and
 * Fire calls the derived class's Act once.
 */
#include "battle/weapons/Hero9Skill.h"

#include "battle/rules/BattleModes.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/core/Time.h"

namespace Battle {

void Hero9Skill::OnEnable() {
    Weapon::OnEnable();
    first = true;
}

bool Hero9Skill::IsStateValid() {
    // FirstWait returns a value while it decides the matter; an empty result hands over to the
    // base check.
    if (const std::optional<bool> wait = HeroSkill::FirstWait(first, lastFireTime, firstFireCd)) return *wait;
    return Weapon::IsStateValid();
}

bool Hero9Skill::CanFire() {
    if (BattleModes::kHero9SkillsSilent.Has(BattleModes::Current())) return false;
    return IsStateValid();
}

void Hero9Skill::StartFire() {
    Weapon::StartFire();
    fired = false;
}

void Hero9Skill::Fire() {
    const float now = engine::Time::time();
    first = false;
    lastFireTime = now;
    if (now - lastStartFireTime >= fireActionTime && !fired) {
        fired = true;
        Act();
    }
    if (now - lastStartFireTime >= fireDuration) StopFire();
}

}  // namespace Battle
