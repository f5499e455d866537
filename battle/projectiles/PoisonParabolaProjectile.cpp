/*
 * Registers a lob's own unit as an enemy at launch and ends its flight through the enemy registry,
 * falling back to the plain pool return when there is no registry.
 */
#include "battle/projectiles/PoisonParabolaProjectile.h"

#include <algorithm>

#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/GameObject.h"

namespace Battle {

void PoisonParabolaProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    ParabolaProjectile::Init(w, std::move(t));
    if (!enabled()) return;  // not set up: already on its way back
    UnitMgr* mgr = UnitMgr::Instance();
    Unit* self = GetComponent<Unit>();
    if (!mgr || !self) return;
    const auto& listed = mgr->enemies;
    // AddEnemy runs only for an unlisted unit, which keeps one already registered from being added
    // twice.
    if (std::find(listed.begin(), listed.end(), engine::Ref<Unit>(self)) == listed.end()) mgr->AddEnemy(self);
}

void PoisonParabolaProjectile::DespawnSelf() {
    UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) {
        Projectile::DespawnSelf();
        return;
    }
    mgr->RemoveEnemy(gameObject(), true);
}

}  // namespace Battle
