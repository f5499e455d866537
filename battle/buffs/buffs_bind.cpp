// Script view of buff requests, buffs and the per-unit buff manager.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterBuffTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    auto type = Enum<BuffType>(reg, "Battle.BuffType");
    const std::pair<const char*, BuffType> names[] = {
        {"AddDamagePercent", BuffType::AddDamagePercent},
        {"Stun", BuffType::Stun},
        {"Blackhole", BuffType::Blackhole},
        {"AttackSpeed", BuffType::AttackSpeed},
        {"Vulnerable", BuffType::Vulnerable},
        {"Shield", BuffType::Shield},
        {"Heal", BuffType::Heal},
        {"Hide", BuffType::Hide},
        {"AttackGrow", BuffType::AttackGrow},
        {"Hero7Hide", BuffType::Hero7Hide},
        {"Invincible", BuffType::Invincible},
        {"CritRate", BuffType::CritRate},
        {"HitBack1", BuffType::HitBack1},
        {"HitBack2", BuffType::HitBack2},
        {"DownMoveSpeed", BuffType::DownMoveSpeed},
        {"Poison", BuffType::Poison},
        {"ChgBig", BuffType::ChgBig},
        {"AddMoveSpeed", BuffType::AddMoveSpeed},
        {"Frozen", BuffType::Frozen},
        {"Burning", BuffType::Burning},
        {"Anger", BuffType::Anger},
        {"Hero8Shield", BuffType::Hero8Shield},
        {"GuangMingBiHu", BuffType::GuangMingBiHu},
        {"XinLingQiShi", BuffType::XinLingQiShi},
    };
    for (auto [name, value] : names)
        type.Value(name, value);

    Class<BuffArgs>(reg, "Battle.BuffArgs")
        .Constructor<[] { return std::make_shared<BuffArgs>(); }>()
        .Field<&BuffArgs::type>("type")
        .Field<&BuffArgs::duration>("duration")
        .Field<&BuffArgs::value>("value")
        .Field<&BuffArgs::updateInterval>("updateInterval")
        .Field<&BuffArgs::value1>("value1")
        .Field<&BuffArgs::valueVector>("valueVector");

    Class<Buff>(reg, "Battle.Buff")
        .ReadOnlyField<&Buff::args>("args")
        .ReadOnlyField<&Buff::caster>("caster")
        .ReadOnlyField<&Buff::isAura>("isAura")
        .ReadOnlyField<&Buff::isDead>("isDead");

    Class<BuffMgr, engine::Behaviour>(reg, BuffMgr::kTypeName)
        .Method<[](BuffMgr& m, std::shared_ptr<BuffArgs> a, Unit* caster, bool isAura) {
            return m.AddBuff(std::move(a), caster, isAura);
        }>("AddBuff")
        .Method<&BuffMgr::AddBuffByBuffEffect>("AddBuffByBuffEffect")
        .StaticMethod<[](int id, Unit* target) { return BuffMgr::CreateBuffArgsByBuffEffect(id, target); }>(
            "CreateBuffArgsByBuffEffect")
        .Method<[](BuffMgr& m, std::shared_ptr<Buff> b) { m.RemoveBuff(b); }>("RemoveBuff")
        .Method<&BuffMgr::HasBuff>("HasBuff")
        .Method<&BuffMgr::GetBuff>("GetBuff");
}

}  // namespace Battle
