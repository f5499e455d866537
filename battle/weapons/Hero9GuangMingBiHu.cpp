/*
 * Act buffs the wounded units first and shows the shelter effect afterwards, both for the same
 * duration. The two halves are independent: a missing unit manager costs only the buffs, a missing
 * spawner or grid only the effect.
 */
#include "battle/weapons/Hero9GuangMingBiHu.h"

#include "battle/attributes/GuangMingBiHuWeaponAttr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/HeroSkill.h"
#include "battle/weapons/TimedEffect.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Transform.h"

namespace Battle {

void Hero9GuangMingBiHu::Act() {
    Unit* h = host.Get();
    const auto* numbers = dynamic_cast<GuangMingBiHuWeaponAttr*>(weaponAttr.Get());
    if (!numbers)
        WarnOnce(HeroSkill::kWarnTemplate, "has no Battle.GuangMingBiHuWeaponAttr: it protects nobody");
    if (!h || !numbers) return;
    const float duration = numbers->duration;
    if (const UnitMgr* mgr = UnitMgr::Instance()) {
        engine::ScratchList<UnitMgr::Handle> wounded;
        mgr->FindLowHealthUnit(wounded.items(), h->unitTeam, numbers->count, true, excludeTargetTag);
        // Each handle is resolved through LiveUnit before the buff is given, so an entry without a
        // live unit is skipped.
        for (const auto& unit : wounded.items())
            if (Unit* u = LiveUnit(unit)) GiveBuff(*u, BuffType::GuangMingBiHu, duration);
    }
    const Spawner* spawner = Spawner::Instance();
    if (!spawner) return;
    // Only the enemy side of a PvP battle uses egridsGo; other cases, including an enemy host
    // outside PvP, use gridsGo.
    const engine::GameObject* grid =
        spawner->IsPvP() && h->unitTeam == UnitTeam::Enemy ? spawner->egridsGo.Get() : spawner->gridsGo.Get();
    if (!grid) return;
    SpawnTimedEffect("rainbowshelter", grid->transform()->position(), duration);
}

}  // namespace Battle
