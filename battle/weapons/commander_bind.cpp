// Script and template view of the commander weapon variants, the cavalry and the elite griffin.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/weapons/CavalryWeapon.h"
#include "battle/weapons/Commander_weapon_s_5_cmd.h"
#include "battle/weapons/Commander_weapon_t_1_1.h"
#include "battle/weapons/Commander_weapon_t_1_2.h"
#include "battle/weapons/Commander_weapon_t_1_3.h"
#include "battle/weapons/Commander_weapon_t_1_4.h"
#include "battle/weapons/Commander_weapon_t_1_5.h"
#include "battle/weapons/Commander_weapon_t_2_1.h"
#include "battle/weapons/Commander_weapon_t_2_5.h"
#include "battle/weapons/EliteGriffinWeapon.h"
#include "engine/script/Bind.h"

namespace Battle {

// Enters each class with its base as the second template argument and its kTypeName as the
// registered name. A class without a chained Field or Method adds no members of its own to the
// view, so a new member of such a class stays out of it until it is chained here.
void RegisterCommanderWeaponTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using weapons::Commander_weapon_s_5_cmd;

    Class<Commander_weapon_t_1_1, ParabolaWeapon>(reg, Commander_weapon_t_1_1::kTypeName);
    Class<Commander_weapon_t_1_2, RangeWeapon>(reg, Commander_weapon_t_1_2::kTypeName);
    Class<Commander_weapon_t_1_3, RangeWeapon>(reg, Commander_weapon_t_1_3::kTypeName);
    // createTrap is the one member this variant adds, with Field's default flags.
    Class<Commander_weapon_t_1_4, ParabolaWeapon>(reg, Commander_weapon_t_1_4::kTypeName)
        .Field<&Commander_weapon_t_1_4::createTrap>();
    Class<Commander_weapon_t_1_5, RangeWeapon>(reg, Commander_weapon_t_1_5::kTypeName);
    Class<Commander_weapon_t_2_1, ParabolaWeapon>(reg, Commander_weapon_t_2_1::kTypeName);
    Class<Commander_weapon_t_2_5, TrapWeapon>(reg, Commander_weapon_t_2_5::kTypeName);
    // The class lives in the nested namespace weapons, hence the using line above. m_fanLeft and
    // m_fanRight pass kScript | kDebug in place of the default flags that m_fanAngle and
    // m_fanRadius take. Fire goes through a lambda that calls it without arguments; a lambda has
    // no member name to take over, so the name is given as text.
    Class<Commander_weapon_s_5_cmd, MeleeWeapon>(reg, Commander_weapon_s_5_cmd::kTypeName)
        .Field<&Commander_weapon_s_5_cmd::m_fanAngle>()
        .Field<&Commander_weapon_s_5_cmd::m_fanRadius>()
        .Field<&Commander_weapon_s_5_cmd::m_fanLeft>(kScript | kDebug)
        .Field<&Commander_weapon_s_5_cmd::m_fanRight>(kScript | kDebug)
        .Method<[](Commander_weapon_s_5_cmd& w) { w.Fire(); }>("Fire");
    Class<CavalryWeapon, ParabolaWeapon>(reg, CavalryWeapon::kTypeName).Field<&CavalryWeapon::effectName>();
    Class<EliteGriffinWeapon, RangeWeapon>(reg, EliteGriffinWeapon::kTypeName);
}

}  // namespace Battle
