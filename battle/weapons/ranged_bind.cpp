// Script and template view of the ranged weapon's variants: the lobbed weapons, the multi-target, stun-wave
// and delayed-bomb weapons.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/weapons/MultiTargetRangeWeapon.h"
#include "battle/weapons/NBombWeapon.h"
#include "battle/weapons/ParabolaWeapon.h"
#include "battle/weapons/ParabolaWeaponImpact.h"
#include "battle/weapons/PoisonParabolaWeapon.h"
#include "battle/weapons/StunWeapon.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/script/Bind.h"

namespace Battle {

// Adds the weapon classes to the type registry, each in one chained Class statement that gives the
// C++ type, its registered base and the members it contributes. ParabolaWeapon is declared ahead
// of the two classes that name it as their base; the others extend RangeWeapon, which
// RegisterWeaponTypes declares.
void RegisterRangedWeaponTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using engine::Quaternion;
    using engine::Vector3;

    // targetPosition narrows its exposure to kScript | kDebug, while flyHeight and m_offsetDis
    // take the default one.
    Class<ParabolaWeapon, RangeWeapon>(reg, ParabolaWeapon::kTypeName)
        .Field<&ParabolaWeapon::flyHeight>("flyHeight")
        .Field<&ParabolaWeapon::targetPosition>("targetPosition", kScript | kDebug)
        .Field<&ParabolaWeapon::m_offsetDis>("m_offsetDis")
        .Method<&ParabolaWeapon::SetTarget>("SetTarget");

    Class<ParabolaWeaponImpact, ParabolaWeapon>(reg, ParabolaWeaponImpact::kTypeName)
        .Field<&ParabolaWeaponImpact::damageRate>("damageRate")
        .Field<&ParabolaWeaponImpact::heroAttr>("heroAttr", kScript | kDebug)
        .Method<&ParabolaWeaponImpact::Stun>("Stun");

    // No members of its own: the entry only supplies the registered name and the link to
    // ParabolaWeapon.
    Class<PoisonParabolaWeapon, ParabolaWeapon>(reg, PoisonParabolaWeapon::kTypeName);

    Class<MultiTargetRangeWeapon, RangeWeapon>(reg, MultiTargetRangeWeapon::kTypeName)
        .Method<&MultiTargetRangeWeapon::FireTargets>("FireTargets");

    Class<StunWeapon, RangeWeapon>(reg, StunWeapon::kTypeName);

    // Both reload times are exposed as methods, so a script can ask for them but gets no field to
    // assign.
    Class<NBombWeapon, RangeWeapon>(reg, NBombWeapon::kTypeName)
        .Field<&NBombWeapon::decReloadTime>("decReloadTime")
        .Field<&NBombWeapon::fired>("fired", kScript | kDebug)
        .Field<&NBombWeapon::isFirst>("isFirst", kScript | kDebug)
        .Method<&NBombWeapon::BeginLoad>("BeginLoad")
        .Method<&NBombWeapon::GetCurReloadTime>("GetCurReloadTime")
        .Method<&NBombWeapon::GetOriginReloadTime>("GetOriginReloadTime");
}

}  // namespace Battle
