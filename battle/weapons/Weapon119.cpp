/*
 * Fires bullets whose kind is remembered only by the name of the spawned object. SpawnBullet picks
 * the plain or special pool name and writes it onto the object; OnBulletHit reads it back to
 * choose the radius and effects. Both methods must therefore use the same name.
 */
#include "battle/weapons/Weapon119.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/Projectile.h"
#include "battle/shields/ForceField.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"

namespace Battle {

void Weapon119::SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) {
    if (!outter) return;
    std::string name = bullet;
    // The roll is drawn only under the skill. With bombRate 0.25 the rolls 0 to 25 pass, and a
    // rate of 0 still passes on a roll of 0.
    if (CommanderSkill() && bombRate * 100 >= static_cast<float>(engine::Random::Range(0, 100)))
        name = specBulletName;
    EzPool::TrySpawn(
        name, outter->position(), rotate, nullptr,
        [self = engine::Ref<RangeWeapon>(this), shooter = host ? host->GetUnitId() : nullptr, aimed = target,
         name](engine::GameObject* go) {
            RangeWeapon* w = StillFiring(self, shooter, go);
            if (!w) return;
            const BulletKind* kind = w->bulletType ? w->bulletType : &w->DefaultBulletType();
            if (Projectile* p = kind->attach(*go)) p->Init(w, aimed);
            go->SetName(name);
        },
        true, PoolType::Effect, true);
}

void Weapon119::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                            Projectile* projectile) {
    float radius = weaponAttr ? weaponAttr->exploseRange : 0.f;
    std::string impactName = impact;
    std::string missName = missImpact;
    if (projectile && projectile->gameObject()->GetName() == specBulletName) {
        impactName = kSpecImpact;
        missName.clear();
        radius = bombRange;
    }
    engine::GameObject* struck = hit.gameObject();
    Unit* unit = struck ? struck->GetComponent<Unit>() : nullptr;
    const std::shared_ptr<UnitId> id = unit ? unit->GetUnitId() : nullptr;
    const bool tagged = unit && Util::HasTag(unit->unitTag, targetTag);
    bool shielded = false;
    // A force field comes before the explosion: the shielded unit takes at most a direct hit, and
    // nothing bursts around it even for a special bullet.
    if (ForceField* field = unit ? unit->GetComponent<ForceField>() : nullptr) {
        field->OnHit(hit.point, bigWeapon);
        shielded = true;
        if (tagged) DamageTarget(id);
    } else if (radius > 0) {
        Bomb(hit.point, radius);
    } else if (tagged) {
        DamageTarget(id);
    }
    if (!impactName.empty()) {
        const engine::Quaternion r = rotateImpact ? rotate : engine::Quaternion::identity();
        // The miss effect is for hits on no unit. A shielded unit shows neither effect, and an
        // empty impactName suppresses the miss effect as well. Since missName is cleared for a
        // special bullet, its ground hit shows kSpecImpact.
        const bool missed = !unit && !missName.empty();
        if (missed || !shielded)
            EzPool::TrySpawn(missed ? missName : impactName, hit.point, r, nullptr, false);
    }
    ShakeAt(hit.point);
    TryPlayHitSound();
}

}  // namespace Battle
