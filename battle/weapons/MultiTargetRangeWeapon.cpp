/*
 * Picks targets afresh for a ranged weapon, first to decide whether it may fire and then for each
 * bullet of a volley. CanFire stores its find in target, which FireTargets uses as the common aim
 * point and as the fallback when a later search finds nothing. Ammunition, muzzle rotation and
 * launching stay with the inherited shot steps.
 */
#include "battle/weapons/MultiTargetRangeWeapon.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

bool MultiTargetRangeWeapon::CanFire() {
    if (!RangeWeapon::IsStateValid() || !autoFindTarget) return false;
    const UnitMgr* mgr = UnitMgr::Instance();
    const Unit* h = host.Get();
    if (!mgr || !h || !weaponAttr) return false;
    // This test has a side effect: it overwrites target, with null when nothing is in range.
    target = mgr->FindUnit(targetTeam, targetTag, targetRule, weaponAttr->range, h->transform()->position(),
                           nullptr);
    return target != nullptr;
}

void MultiTargetRangeWeapon::Fire() {
    const WeaponAttr* numbers = weaponAttr.Get();
    const float now = engine::Time::time();
    if (numbers && now - lastFireTime >= numbers->fireRate) FireTargets();
    if (now - lastStartFireTime >= fireDuration) StopFire();
}

void MultiTargetRangeWeapon::FireTargets() {
    WeaponAttr* numbers = Numbers();
    if (!numbers || !CanShoot()) return;
    const int n = BulletsThisShot(*numbers);
    if (n <= 0) return;
    TryPlayFireSound();
    const UnitMgr* mgr = UnitMgr::Instance();
    const engine::Vector3 here = transform()->position();
    for (int i = 0; i < n; ++i) {
        std::shared_ptr<UnitId> t =
            mgr ? mgr->FindUnit(targetTeam, targetTag, targetRule, numbers->range, here, nullptr) : nullptr;
        if (!t) t = target;
        if (!t) break;
        // Every bullet leaves toward the current target; when that one is gone, toward the unit it carries.
        const Unit* aim = TargetUnit();
        if (!aim) aim = LiveUnit(t);
        if (!aim) break;
        // Passing t makes the bullet carry its own unit; a null pointer here would send it through
        // SpawnBullet with the shared target.
        ShootNext(*numbers, aim->transform()->position(), &t);
    }
    EndShot(*numbers);
}

}  // namespace Battle
