// Script view of the shields and force fields.
#include "battle/BattleTypes.h"
#include "battle/attributes/ResetBehaviour.h"
#include "battle/shields/ForceField.h"
#include "battle/shields/Shield.h"
#include "battle/shields/TowerForceField.h"
#include "battle/shields/WallShield.h"
#include "battle/units/Unit.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterShieldTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kLive = kScript | kDebug;  // found at creation, not set by templates

    Class<Shield, engine::Behaviour>(reg, Shield::kTypeName)
        .Field<&Shield::value>("value")
        .Field<&Shield::maxValue>("maxValue")
        .Field<&Shield::recover>("recover")
        .Field<&Shield::t>("t", kDebug)
        .Field<&Shield::shieldGo>("shieldGo", kDebug)
        .Field<&Shield::anim>("anim", kDebug)
        .Method<&Shield::Init>("Init")
        .Method<&Shield::AddShield>("AddShield")
        .Method<&Shield::SetShield>("SetShield");

    Class<WallShield, engine::Behaviour>(reg, WallShield::kTypeName)
        .Field<&WallShield::value>("value")
        .Field<&WallShield::t>("t", kDebug)
        .Field<&WallShield::shieldGo>("shieldGo", kDebug)
        .Method<&WallShield::SetShield>("SetShield");

    Class<ForceField, engine::Behaviour>(reg, ForceField::kTypeName)
        .Field<&ForceField::hitSkinName>("hitSkinName")
        .Method<&ForceField::OnHit>("OnHit");

    Class<TowerForceField, ResetBehaviour>(reg, TowerForceField::kTypeName)
        .Field<&TowerForceField::forceFieldMax>("forceFieldMax")
        .Field<&TowerForceField::forceFieldSkill>("forceFieldSkill")
        .Field<&TowerForceField::forceFieldRegenSpeed>("forceFieldRegenSpeed")
        .Field<&TowerForceField::forceField>("forceField")
        .Field<&TowerForceField::t>("t", kDebug)
        .Field<&TowerForceField::unit>("unit", kLive)
        .Method<&TowerForceField::Reset>("Reset");
}

}  // namespace Battle
