/*
 * Callers go through three steps in order: Of reads the unit's buff into a Strike, Rolls decides
 * whether it goes off, and GoOff spends it. GoOff makes no roll itself, so a caller that skips
 * Rolls gets a burst every time.
 */
#include "battle/weapons/Hero9Inspiration.h"

#include <any>
#include <vector>

#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/HeroSkill.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Transform.h"

namespace Battle::Hero9Inspiration {

std::optional<Strike> Of(const Unit& unit) {
    const BuffMgr* buffs = unit.GetComponent<BuffMgr>();
    const std::shared_ptr<Buff> buff = buffs ? buffs->GetBuff(BuffType::XinLingQiShi) : nullptr;
    if (!buff || !buff->args) return std::nullopt;
    // The pointer form of any_cast yields null for another type instead of throwing, so a buff
    // with foreign arguments simply arms nothing.
    const auto* odds = std::any_cast<Odds>(&buff->args->args);
    if (!odds) return std::nullopt;
    return Strike{odds->bombRate * 100, odds->bombRange};
}

bool Rolls(const Strike& strike) {
    // Written as a negation so that a NaN chance is refused along with zero and negative ones.
    if (!(strike.chance > 0)) return false;
    // A chance of 25 wins on 0 to 24, and 100 wins on each draw. Fractions round up in effect:
    // 12.5 wins on 0 to 12, which is 13 draws in 100.
    return strike.chance > static_cast<float>(engine::Random::Range(0, 100));
}

void GoOff(Weapon& w, const Unit& owner, const Unit& hit, const Strike& strike) {
    EzPool::TrySpawn("inspirehit1", hit.transform()->position(), nullptr, false);
    const UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return;
    engine::ScratchList<UnitMgr::Handle> found;
    // Room for the whole field and half as much again (it grows as summons join): a burst that meets more
    // units than any before allocates nothing.
    const size_t field = mgr->enemies.size() + mgr->friends.size();
    // With 40 units on the field, a list with room for fewer grows to 60.
    if (found.items().capacity() < field) found.items().reserve(field + field / 2);
    mgr->FindUnits(found.items(), HeroSkill::Opposing(owner), w.targetTag, w.excludeTargetTag, w.targetRule,
                   strike.radius, owner.transform()->position(), nullptr);
    for (const auto& unit : found.items())
        w.Weapon::DamageTarget(unit);
}

}  // namespace Battle::Hero9Inspiration
