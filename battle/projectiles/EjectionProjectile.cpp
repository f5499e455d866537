/*
 * Flies a chain bullet from unit to unit. Init empties the chain and Set then fills it, so Set
 * must come second. Each Fly re-reads the target's aim point, so the bullet follows a moving unit,
 * and arrival calls HitTarget directly without a ray. ChainOn then picks the next target or the
 * bullet finishes.
 */
#include "battle/projectiles/EjectionProjectile.h"

#include "battle/units/Unit.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void EjectionProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    Projectile::Init(w, std::move(t));
    targets.clear();
    ejectionCount = 0;
}

void EjectionProjectile::Set(std::shared_ptr<UnitId> startTarget, std::shared_ptr<UnitId> next,
                             int ejectCount) {
    ejectionCount = ejectCount;
    targets.push_back(std::move(startTarget));
    targets.push_back(next);
    if (const Unit* u = next && !next->IsDead() ? next->unit.Get() : nullptr)
        transform()->LookAt(u->transform()->position());
    target = std::move(next);
}

void EjectionProjectile::Fly() {
    Unit* u = target && !target->IsDead() ? target->unit.Get() : nullptr;
    RangeWeapon* w = LiveWeapon();
    if (!u || !w) {
        Finish();  // the chain ends with its target, or with the unit that started it
        return;
    }
    engine::Transform* self = transform();
    targetPos = u->GetPosition(w->GetSeed());
    self->LookAt(targetPos);
    const float step = BulletSpeed() * engine::Time::deltaTime();
    // With a step of 0.5 and 0.4 left, the bullet lands on the point instead of overshooting it.
    if (step < engine::Vector3::Distance(self->position(), targetPos)) {
        self->SetPosition(engine::Vector3::MoveTowards(self->position(), targetPos, step));
        return;
    }
    self->SetPosition(targetPos);
    const engine::Ref<RangeWeapon> owner(w);
    w->HitTarget(u);
    // A count of 3 gives at most three hits, as the count drops after each one.
    if (!ChainOn(owner.Get(), ejectionCount, targetPos, targets)) Finish();
}

}  // namespace Battle
