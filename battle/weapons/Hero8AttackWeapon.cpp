/*
 * Deals one area blow per firing: StartFire stamps the time and clears fired, and Fire, called
 * each frame, waits for fireActionTime, strikes once and calls StopFire when fireDuration has
 * passed.
 */
#include "battle/weapons/Hero8AttackWeapon.h"

#include "battle/attributes/WeaponAttr.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void Hero8AttackWeapon::StartFire() {
    isFiring = true;
    lastStartFireTime = engine::Time::time();
    fired = false;
    engine::ClipPlayer* player = m_skillAnim.Get();
    if (!player) {
        WarnOnce(HeroSkill::kWarnMissingPart, "has no m_skillAnim: its skill shows no clip");
        return;
    }
    engine::ClipState* skill = player->Play("skill");
    if (!skill || skill->isLooping()) return;
    // The lambda holds a Ref and checks it, since the player may be gone by the time the clip
    // ends.
    skill->SetEndAction([p = engine::Ref<engine::ClipPlayer>(player)] {
        if (engine::ClipPlayer* q = p.Get()) q->Play("stand");
    });
}

void Hero8AttackWeapon::StopFire() {
    isFiring = false;
    if (engine::ClipPlayer* player = m_skillAnim.Get()) player->Play("stand");
}

void Hero8AttackWeapon::Fire() {
    const float now = engine::Time::time();
    if (now - lastStartFireTime < fireActionTime) {
        lastFireTime = now;
        return;
    }
    if (!fired) {
        // Set before the search, so a firing without a manager or numbers still uses up its blow.
        // If one long frame passes both times, the blow lands and the firing ends in the same
        // call.
        fired = true;
        const WeaponAttr* numbers = Numbers();
        if (const UnitMgr* mgr = UnitMgr::Instance(); mgr && numbers) {
            engine::ScratchList<UnitMgr::Handle> found;
            mgr->FindUnits(found.items(), targetTeam, targetTag, numbers->range, transform()->position(),
                           nullptr);
            for (const auto& unit : found.items())
                DamageTarget(unit);
        }
        TryPlayFireSound();
    }
    if (now - lastStartFireTime >= fireDuration) StopFire();
    lastFireTime = now;
}

}  // namespace Battle
