/*
 * Looks up the enemy's model, has its pool loaded and spawns the enemies from the load callback,
 * provided the summoner is still alive by then.
 */
#include "battle/weapons/EnemySummonWeapon.h"

#include <algorithm>
#include <string>

#include "battle/pool/EzPool.h"
#include "battle/units/BattleLog.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/waves/Spawner.h"
#include "config/format/Config.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void EnemySummonWeapon::Summon() {
    // Set before anything can fail, so a missing row or a failed load still uses up the summon.
    lastFireTime = engine::Time::time();
    summoned = true;
    const Unit* h = host.Get();
    const table::EnemyDefine* row = h ? TableLookup::Enemy(enemyId) : nullptr;
    if (!row) return;
    const engine::Transform* t = h->transform();
    // Fixed at the call: the enemies appear ahead of where the summoner stood then, even if it
    // moves during loading.
    const engine::Vector3 point = t->position() + t->forward() * offsetForward;
    const std::string model = row->Model;
    // The Ref lets the callback notice that the weapon is gone.
    const engine::Ref<EnemySummonWeapon> self(this);
    EzPool::PreLoadPool(
        model,
        [self, model, point](bool loaded) {
            EnemySummonWeapon* w = self.Get();
            if (!loaded || !w || !w->HostAlive()) {
                BattleLog::Info("battle: summon of \"" + model + "\" " +
                                (loaded ? "answered after its summoner was gone" : "did not load") +
                                "; nothing is summoned");
                return;
            }
            Spawner* spawner = Spawner::Instance();
            if (!spawner) return;
            if (w->count > Spawner::kMaxEntryCount)
                w->WarnOnce(kWarnSummonCount, "summons " + std::to_string(w->count) + " at once; " +
                                                  std::to_string(Spawner::kMaxEntryCount) + " come");
            // All of them share one point. A count of 0 or less spawns nothing.
            const int n = std::min(w->count, Spawner::kMaxEntryCount);
            for (int i = 0; i < n; ++i)
                spawner->SpawnEnemy(w->enemyId, point, false, nullptr);
        },
        true);
}

}  // namespace Battle
