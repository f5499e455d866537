/*
 * Flies a bomber at a fixed height over a friendly unit and releases bombs on a timer that runs
 * independently of the flight. Each frame refreshes the fire rate, replaces a dead target, moves,
 * and then counts toward the next bomb. The target is held as a shared unit handle, which the
 * flight, the search and the bomb all use.
 */
#include "battle/behaviours/AirshipBombBehaviour.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/BombLineProjectile.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/Projectile.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
// The main tower stands on the origin: the first friend this close to it (horizontally) is taken.
constexpr float kOnOrigin = 0.1f;
// Otherwise a friendly ground unit this close to the origin.
constexpr float kNearOrigin = 10;
}  // namespace

void AirshipBombBehaviour::OnEnable_Behaviour() {
    engine::Transform* t = transform();
    const engine::Vector3 p = t->position();
    t->SetPosition({p.x, height, p.z});
    t->LookAt(engine::Vector3::zero());
    time = 0;
    const Unit* host = m_host.Get();
    Weapon* first = host && !host->weapons.empty() ? host->weapons.front().Get() : nullptr;
    // A first weapon of another kind leaves this null; the airship still flies, and fireRate keeps
    // the value it had.
    weapon = dynamic_cast<RangeWeapon*>(first);
    if (!weapon) WarnUnitOnce(kWarnNoWeapon, "has no ranged first weapon to bomb with: it drops nothing");
    if (const WeaponAttr* numbers = weapon ? weapon->weaponAttr.Get() : nullptr) fireRate = numbers->fireRate;
    target.reset();
}

void AirshipBombBehaviour::FindTarget() {
    const UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return;
    for (const engine::Ref<Unit>& ref : mgr->friends) {
        const Unit* u = ref.Get();
        if (!u) continue;
        const engine::Vector3 p = u->transform()->position();
        // Squared lengths are compared, 0.01 for the 0.1 limit, which spares the root. Height
        // plays no part.
        if (p.x * p.x + p.z * p.z <= kOnOrigin * kOnOrigin) {
            target = u->unitId;
            return;
        }
    }
    // The search is centred on the origin, not on the airship, so the choice does not depend on
    // where it flies.
    target = mgr->FindUnit(UnitTeam::Friend, UnitTag::Land, UnitTag::Invisible, TargetRule::None, kNearOrigin,
                           engine::Vector3::zero(), nullptr);
}

void AirshipBombBehaviour::Update_Behaviour() {
    if (HeldInPlace(false)) return;
    RangeWeapon* w = weapon.Get();
    if (const WeaponAttr* numbers = w ? w->weaponAttr.Get() : nullptr) fireRate = numbers->fireRate;
    // Clearing comes before searching, so a replacement can be found in the same frame. While none
    // is found the search repeats every frame, and the airship makes for the point above the
    // origin.
    if (target && target->IsDead()) target.reset();
    if (!target) FindTarget();

    engine::Vector3 goal(0, height, 0);
    if (const Unit* u = Weapon::LiveUnit(target)) {
        const engine::Vector3 p = u->transform()->position();
        goal = {p.x, height, p.z};
    }
    const float dt = engine::Time::deltaTime();
    engine::Transform* t = transform();
    const engine::Vector3 rest = goal - t->position();
    const float step = moveSpeed * dt;
    // Landing exactly on the goal when less than one step remains prevents overshooting back and
    // forth. The heading is then left alone, as there is no direction left to turn to.
    if (rest.Magnitude() < step) {
        t->SetPosition(goal);
    } else {
        t->SetPosition(t->position() + rest.Normalized() * step);
        TurnToward(goal, rotateSpeed * dt);
    }

    time += dt;
    // The excess is discarded: with a rate of 2 and frames of 0.3 s the bomb falls at 2.1 s and
    // counting restarts from 0. It also restarts when DropBomb released nothing.
    if (time > fireRate) {
        DropBomb();
        time = 0;
    }
}

void AirshipBombBehaviour::DropBomb() {
    RangeWeapon* w = weapon.Get();
    if (!w) return;
    const engine::Transform* muzzle = w->outters.empty() ? nullptr : w->outters.front().Get();
    if (!muzzle) {
        WarnUnitOnce(kWarnNoMuzzle, "has no muzzle (outters[0]) on its weapon: it drops nothing");
        return;
    }
    // The callback holds its own copy of the target handle, so a later change of target does not
    // redirect this bomb. The weapon is looked up again inside, and if it is gone the spawned
    // object goes back to the pool.
    EzPool::TrySpawn(
        w->Bullet(), muzzle->position(),
        [self = engine::Ref<RangeWeapon>(w), aimed = target](engine::GameObject* go) {
            if (!go) return;
            RangeWeapon* from = self.Get();
            if (!from) {
                EzPool::Despawn(go);
                return;
            }
            if (Projectile* bomb = BulletKind::Of<BombLineProjectile>().attach(*go)) bomb->Init(from, aimed);
        },
        true);
}

}  // namespace Battle
