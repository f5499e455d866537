/*
 * One firing runs from StartFire through repeated Fire calls: the strike falls once after
 * fireActionTime and the firing stops after fireDuration. The flag fired links the calls, and
 * StartFire must clear it or the next firing would never strike. Strike damages each unit found
 * and rolls separately for a burst on each.
 */
#include "battle/weapons/Hero9CrystalWeapon.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/Hero9Inspiration.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void Hero9CrystalWeapon::StartFire() {
    Weapon::StartFire();
    fired = false;
}

void Hero9CrystalWeapon::Fire() {
    const float now = engine::Time::time();
    lastFireTime = now;
    // Tested before the end of the firing, so one long frame that passes both fireActionTime and
    // fireDuration still strikes before it stops.
    if (now - lastStartFireTime >= fireActionTime && !fired) {
        fired = true;
        Strike();
    }
    if (now - lastStartFireTime >= fireDuration) StopFire();
}

void Hero9CrystalWeapon::Strike() {
    const Unit* h = host.Get();
    const WeaponAttr* numbers = Numbers();
    if (!h || !numbers) return;
    const engine::Vector3 at = h->transform()->position();
    // A range of 7.5 against kEffectRange 5 scales the cloud by 1.5.
    const float scale = numbers->range / kEffectRange;
    EzPool::TrySpawn(
        "cloud1_attack", {at.x, kEffectHeight, at.z},
        [scale](engine::GameObject* go) {
            if (go) go->transform()->SetLocalScale(engine::Vector3::one() * scale);
        },
        true);
    const UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return;
    // Read once before the blows, so each unit of this strike is rolled at the same odds.
    const std::optional<Hero9Inspiration::Strike> strike = Hero9Inspiration::Of(*h);
    engine::ScratchList<UnitMgr::Handle> found;
    mgr->FindUnits(found.items(), HeroSkill::Opposing(*h), targetTag, excludeTargetTag, targetRule,
                   numbers->range, at, nullptr);
    for (const auto& unit : found.items()) {
        DamageTarget(unit);
        // The strike's effect shows at the unit even when the blow ended it.
        const Unit* u = unit ? unit->unit.Get() : nullptr;
        // The host is read again after each blow instead of reusing h, so an owner that has gone
        // meanwhile ends the bursts but not the blows.
        const Unit* owner = host.Get();
        if (strike && Hero9Inspiration::Rolls(*strike) && u && owner)
            Hero9Inspiration::GoOff(*this, *owner, *u, *strike);
    }
}

}  // namespace Battle
