/*
 * Act gathers the hero and the eligible living units of its side, then gives each one the buff
 * that Inspiration builds from the skill's numbers. AddSpecCommanderBuff gives the same buff to a
 * single unit and adds an attack-speed buff. Both paths hang on the cast in SkillNumbers: without
 * numbers of the right type nobody gets anything.
 */
#include "battle/weapons/Hero9XinLingQiShi.h"

#include <vector>

#include "battle/attributes/Attr.h"
#include "battle/attributes/XinLingQiShiWeaponAttr.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Hero9Inspiration.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"

namespace Battle {

namespace {

// Adds the buff manager on first use, so a receiver needs no preparation.
void Give(Unit& unit, std::shared_ptr<BuffArgs> args) {
    BuffMgr* buffs = unit.GetComponent<BuffMgr>();
    if (!buffs) buffs = unit.gameObject()->AddComponent<BuffMgr>();
    buffs->AddBuff(std::move(args), nullptr, false);
}

}  // namespace

XinLingQiShiWeaponAttr* Hero9XinLingQiShi::SkillNumbers() {
    auto* numbers = dynamic_cast<XinLingQiShiWeaponAttr*>(weaponAttr.Get());
    if (!numbers)
        WarnOnce(HeroSkill::kWarnTemplate, "has no Battle.XinLingQiShiWeaponAttr: it inspires nobody");
    return numbers;
}

std::shared_ptr<BuffArgs> Hero9XinLingQiShi::Inspiration(const Unit& unit) {
    const XinLingQiShiWeaponAttr* numbers = SkillNumbers();
    if (!numbers) return nullptr;
    // With damage 10 and rangeAddition 4 the hero gets 10 and 4, another unit 5 and 2; duration,
    // bombRate and bombRange are not halved.
    const float k = &unit == host.Get() ? 1.f : 0.5f;
    auto args = BuffArgs::Of(BuffType::XinLingQiShi, numbers->duration, k * numbers->damage);
    args->value1 = k * numbers->rangeAddition;
    args->args = Hero9Inspiration::Odds{numbers->bombRate, bombRange};
    return args;
}

void Hero9XinLingQiShi::AddSpecCommanderBuff(Unit* unit) {
    if (!unit) return;
    std::shared_ptr<BuffArgs> inspiration = Inspiration(*unit);
    if (!inspiration) return;
    Give(*unit, std::move(inspiration));
    // Needs no null test: Inspiration returned a buff, which it does only when this same cast
    // succeeds.
    const XinLingQiShiWeaponAttr* numbers = SkillNumbers();
    Give(*unit, BuffArgs::Of(BuffType::AttackSpeed, numbers->duration, numbers->reloadTime));
}

void Hero9XinLingQiShi::Act() {
    Unit* h = host.Get();
    if (!h || !SkillNumbers()) return;
    const Attr* a = attr.Get();
    const bool commander = a && a->activeCommander;
    // Receivers first, buffs after: a buff's start may change the registry's lists.
    engine::ScratchList<engine::Ref<Unit>> borrowed;
    std::vector<engine::Ref<Unit>>& receivers = borrowed.items();
    receivers.emplace_back(h);
    if (const UnitMgr* mgr = UnitMgr::Instance()) {
        const auto& side = h->unitTeam == UnitTeam::Enemy ? mgr->enemies : mgr->friends;
        for (const auto& ref : side) {
            Unit* u = ref.Get();
            if (!u || u->GetUnitId()->IsDead()) continue;
            if (Util::HasTag(u->unitTag, UnitTag::Hero9Crystal) ||
                (commander && Util::HasTag(u->unitTag, UnitTag::BlackHouse)))
                receivers.emplace_back(u);
        }
    }
    // Each Ref is read again because an earlier buff may have removed a later receiver. The
    // arguments are built per unit, since the factor depends on who receives them.
    for (const auto& ref : receivers)
        if (Unit* u = ref.Get())
            if (std::shared_ptr<BuffArgs> args = Inspiration(*u)) Give(*u, std::move(args));
}

}  // namespace Battle
