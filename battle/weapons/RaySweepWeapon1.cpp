/*
 * Replaces the sweep's path and its damage while the inherited Fire still moves the aim point and
 * casts the ray. StartSweep lays the path across the target and rewrites the remaining beam time
 * to suit the speed; DamageTarget takes its amount from the host's hero values.
 */
#include "battle/weapons/RaySweepWeapon1.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Battle {

void RaySweepWeapon1::StartSweep() {
    const Unit* t = TargetUnit();
    WeaponAttr* numbers = weaponAttr.Get();
    if (!t || !numbers) {
        WarnOnce(kWarnSweepNoTarget, "started a sweep without a target: the firing stops");
        StopFire();
        return;
    }
    const engine::Vector3 p = t->transform()->position();
    const engine::Vector3 s = engine::Vector3::Cross(p, engine::Vector3::up()).Normalized();
    // Half the path comes from the time left, so ammo must be read before it is overwritten below.
    const float h = numbers->ammo * 0.5f;
    targetPos = p + s * h;
    dir = s * -1.f;
    targets.clear();
    float speed = sweepSpeed;
    if (!(speed > 0)) {
        // The beam time would be endless.
        WarnOnce(kWarnSweepSpeed,
                 "sweeps at a speed that is not positive: its beam time counts as at speed 1");
        speed = 1;
    }
    // Speed times time gives a path of maxAmmo units: with ammo and maxAmmo 4 and speed 2, the
    // beam starts 2 units to one side, runs 2 seconds and ends 2 units beyond.
    numbers->ammo = numbers->maxAmmo / speed;
}

void RaySweepWeapon1::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    const Unit* h = host.Get();
    const HeroAttr* hero = h ? h->GetComponent<HeroAttr>() : nullptr;
    if (!hero || hero->skill1Args.empty()) {
        WarnOnce(kWarnNoSkillArgs,
                 "has no first skill value (HeroAttr.skill1Args) on its host: it deals nothing");
        return;
    }
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit, hero->skill1Args.front(), false);
}

}  // namespace Battle
