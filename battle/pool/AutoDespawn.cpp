/*
 * Counts game time from each enable and, once `time` is reached, hands the object back to EzPool a
 * single time; the next enable rearms it.
 */
#include "battle/pool/AutoDespawn.h"

#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/units/BattleLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

void AutoDespawn::OnEnable() {
    timeTemp = 0;
    begin = true;
}

void AutoDespawn::Update() {
    if (!begin) return;
    timeTemp += engine::Time::deltaTime();
    if (timeTemp >= time) {
        // Cleared before the despawn, so the clock is already stopped whatever that call runs.
        begin = false;
        DespawnSelf();
    }
}

void AutoDespawn::DespawnSelf() {
    if (poolObject.IsNull()) poolObject = GetComponent<PoolObject>();
    PoolObject* po = poolObject.Get();
    if (!po) {
        BattleLog::Error("poolobj is null " + GetName());
        return;
    }
    if (!po->isPooled) EzPool::TryDespawn(gameObject(), nullptr);
}

}  // namespace Battle
