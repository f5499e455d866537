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

// Registers each component under its own kTypeName and with the base class it derives from. Only
// public members are listed; the lifecycle methods and private helpers stay out of the script
// view.
void RegisterShieldTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kLive = kScript | kDebug;  // found at creation, not set by templates

    // The three kDebug fields are worked out at run time: Awake finds shieldGo and anim, and
    // Update counts t.
    Class<Shield, engine::Behaviour>(reg, Shield::kTypeName)
        .Field<&Shield::value>()
        .Field<&Shield::maxValue>()
        .Field<&Shield::recover>()
        .Field<&Shield::t>(kDebug)
        .Field<&Shield::shieldGo>(kDebug)
        .Field<&Shield::anim>(kDebug)
        .Method<&Shield::Init>()
        .Method<&Shield::AddShield>()
        .Method<&Shield::SetShield>();

    // Here t is an end time on the game clock, unlike Shield::t, which counts up from the last
    // step.
    Class<WallShield, engine::Behaviour>(reg, WallShield::kTypeName)
        .Field<&WallShield::value>()
        .Field<&WallShield::t>(kDebug)
        .Field<&WallShield::shieldGo>(kDebug)
        .Method<&WallShield::SetShield>();

    Class<ForceField, engine::Behaviour>(reg, ForceField::kTypeName)
        .Field<&ForceField::hitSkinName>()
        .Method<&ForceField::OnHit>();

    // Awake sets unit from the object's own Unit, so a value preset by a template would be
    // overwritten.
    Class<TowerForceField, ResetBehaviour>(reg, TowerForceField::kTypeName)
        .Field<&TowerForceField::forceFieldMax>()
        .Field<&TowerForceField::forceFieldSkill>()
        .Field<&TowerForceField::forceFieldRegenSpeed>()
        .Field<&TowerForceField::forceField>()
        .Field<&TowerForceField::t>(kDebug)
        .Field<&TowerForceField::unit>(kLive)
        .Method<&TowerForceField::Reset>();
}

}  // namespace Battle
