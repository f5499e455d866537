/*
 * Drops a delayed bomb on the spot where the target stood when firing began. StartFire places the
 * marker and hands the explosion to the battle timer, while Fire merely waits out the firing time
 * and empties the magazine. That emptying lets the inherited Update count the reload.
 */
#include "battle/weapons/NBombWeapon.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/timer/Timer.h"
#include "battle/units/Unit.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void NBombWeapon::OnEnable() {
    RangeWeapon::OnEnable();
    reloadTime = 0;
    // With a reload of 20 and a reduction of 5, the first wait is 15 seconds; BeginLoad later
    // restores 20.
    needReloadTime = (weaponAttr ? weaponAttr->reloadTime : 0.f) - decReloadTime;
}

void NBombWeapon::Update() {
    const BattleAgent* agent = BattleAgent::Instance();
    if (agent && agent->isReadyBattle) RangeWeapon::Update();
}

void NBombWeapon::StartFire() {
    const Unit* t = TargetUnit();
    if (!t) {
        WarnOnce(kWarnNoTarget, "was asked to fire without a live target: nothing happens");
        return;
    }
    RangeWeapon::StartFire();
    const engine::Vector3 spot = t->transform()->position();
    EzPool::TrySpawn(kMarker, spot, nullptr, true);
    TryPlayFireSound();
    fired = false;
    if (Timer* timer = Timer::Instance()) {
        // The spot explodes whether or not the target is still there, and even when the firing has ended.
        timer->TimeOut(kFuse, [self = engine::Ref<NBombWeapon>(this),
                               shooter = host ? host->GetUnitId() : nullptr, spot] {
            NBombWeapon* w = self.Get();
            if (w && shooter && !shooter->IsDead()) w->Bomb(spot);
        });
    } else {
        WarnOnce(kWarnNoTimer, "finds no battle timer: its bombs never explode");
    }
    BeginLoad();
}

void NBombWeapon::Fire() {
    if (engine::Time::time() - lastStartFireTime < fireDuration) return;
    StopFire();
    // The inherited Update returns while ammo is above zero, so without this the cooldown would
    // stand still.
    if (weaponAttr) weaponAttr->ammo = 0;
}

void NBombWeapon::BeginLoad() {
    reloadTime = 0;
    needReloadTime = weaponAttr ? weaponAttr->reloadTime : 0.f;
}

}  // namespace Battle
