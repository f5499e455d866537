/*
 * Flies a bullet from unit to unit without a ray: Update runs the clock, Fly moves it toward
 * targetPosition, and an arrival reports to the weapon and asks ChainOn for the next target. The
 * list started in Init keeps units already flown at out of that search.
 */
#include "battle/projectiles/SpringProjectile.h"

#include "battle/units/Unit.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void SpringProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t, int count) {
    Projectile::Init(w, std::move(t));
    const Unit* u = Weapon::LiveUnit(target);
    // With no live target the aim is the bullet's own position, so the first Fly already counts as
    // an arrival.
    targetPosition = u && w ? u->GetPosition(w->GetSeed()) : transform()->position();
    jumpCount = count;
    targets.assign(1, target);
}

void SpringProjectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    Init(w, std::move(t), 1);
}

void SpringProjectile::Update() {
    if (!Expire()) Fly();
}

void SpringProjectile::Fly() {
    RangeWeapon* w = LiveWeapon();
    if (!w) {
        Finish();  // the unit that fired is gone: the bullet deals nothing
        return;
    }
    if (const Unit* u = Weapon::LiveUnit(target)) targetPosition = u->GetPosition(w->GetSeed());
    engine::Transform* self = transform();
    const float step = BulletSpeed() * engine::Time::deltaTime();
    // A step of 0.5 moves the bullet at distance 2 but counts as an arrival at 0.5 or less.
    if (step < engine::Vector3::Distance(self->position(), targetPosition)) {
        self->SetPosition(engine::Vector3::MoveTowards(self->position(), targetPosition, step));
        return;
    }
    // The arriving frame leaves the bullet where it is, within one step of the point.
    const engine::Ref<RangeWeapon> owner(w);
    w->OnBulletHit(this, targetPosition, target);
    // The hit may have destroyed the weapon, so it is read back through the Ref.
    if (!ChainOn(owner.Get(), jumpCount, targetPosition, targets)) Finish();
}

}  // namespace Battle
