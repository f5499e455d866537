/*
 * Throws an enemy unit in place of a pooled bullet. The inherited firing code still chooses the
 * muzzle and counts the ammunition, then calls SpawnBullet, which asks the spawner for the unit.
 * The arrival callback checks that weapon and shooter still stand before it attaches the
 * projectile kind and launches.
 */
#include "battle/weapons/PoisonParabolaWeapon.h"

#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/PoisonParabolaProjectile.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Battle {

const BulletKind& PoisonParabolaWeapon::DefaultBulletType() const {
    return BulletKind::Of<PoisonParabolaProjectile>();
}

void PoisonParabolaWeapon::SpawnBullet(engine::Transform* outter, engine::Quaternion /*rotate*/) {
    if (!outter) return;
    Spawner* spawner = Spawner::Instance();
    if (!spawner) {
        WarnOnce(kWarnNoSpawner, "finds no spawner: it throws nothing");
        return;
    }
    // The target handle is captured now, so a weapon that changes target before the unit arrives
    // does not redirect this throw.
    spawner->SpawnEnemy(kPoisonEnemyId, outter->position(), false,
                        [self = engine::Ref<PoisonParabolaWeapon>(this),
                         shooter = host ? host->GetUnitId() : nullptr, aimed = target](Unit* lob) {
                            engine::GameObject* go = lob ? lob->gameObject() : nullptr;
                            if (!go) return;
                            PoisonParabolaWeapon* w = self.Get();
                            if (!w || !shooter || shooter->IsDead()) {
                                // A registered enemy that nobody throws: it leaves as an enemy does.
                                if (UnitMgr* mgr = UnitMgr::Instance()) mgr->RemoveEnemy(go, false);
                                return;
                            }
                            // The weapon's own bulletType wins; the default kind covers a null
                            // one, so kind is never null at the attach below.
                            const BulletKind* kind = w->bulletType ? w->bulletType : &w->DefaultBulletType();
                            if (Projectile* p = kind->attach(*go)) p->Init(w, aimed);
                        });
}

}  // namespace Battle
