/*
 * Makes a weapon use a timed Anger buff on the host instead of a shot. StartFire does all the
 * work, and CanUse asks only IsStateValid.
 */
#include "battle/weapons/Weapon125.h"

#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

bool Weapon125::IsStateValid() {
    return CommanderSkill() && Weapon::IsStateValid();
}

bool Weapon125::CanUse(float /*alertRange1*/, float /*alertRange2*/) {
    return IsStateValid();
}

void Weapon125::StartFire() {
    Weapon::StartFire();
    // The use is complete at its start, so the cooldown is stamped here.
    lastFireTime = engine::Time::time();
    if (Unit* h = host.Get())
        h->gameObject()->GetOrAddComponent<BuffMgr>()->AddBuff(BuffArgs::Of(BuffType::Anger, duration), h,
                                                               false);
}

}  // namespace Battle
