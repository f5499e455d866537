/*
 * Deals the aura's damage in pulses timed by lastStartFireTime, which restarts on enabling and
 * after each pulse.
 */
#include "battle/behaviours/Enemy30LandSingleFireMoveBehaviour.h"

#include "battle/attributes/Attr.h"
#include "battle/units/Unit.h"
#include "battle/weapons/BurnWeapon.h"
#include "engine/core/Time.h"

namespace Battle {

void Enemy30LandSingleFireMoveBehaviour::OnEnable() {
    GroundEnemyBehaviour::OnEnable();
    lastStartFireTime = engine::Time::time();
}

void Enemy30LandSingleFireMoveBehaviour::OnBurn() {
    const float now = engine::Time::time();
    if (now - lastStartFireTime < BurnRate) return;
    if (const Attr* a = m_attr.Get())
        BurnWeapon::BurnLandUnits(m_host.Get(), BurnRange, a->damage * DamageRate * a->attack);
    // Counts from this frame, so overshoot is kept: with BurnRate 1, a pulse at 1.1 puts the next
    // at 2.1 or later.
    lastStartFireTime = now;
}

}  // namespace Battle
