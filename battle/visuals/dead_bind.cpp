// Script types of the death components and the hatching birth.
#include "battle/BattleTypes.h"
#include "battle/visuals/AircraftCrash.h"
#include "battle/visuals/AnimDead.h"
#include "battle/visuals/Dead.h"
#include "battle/visuals/SpiderFactorySpawnEffect.h"
#include "battle/visuals/TowerDead.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterDeathTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kSetUp = kTemplate | kDebug;  // template values the scripts do not see
    constexpr uint32_t kState = kDebug;              // found at creation or kept by the flight

    // Registered before the other kinds: they (and the sinking ship) name it as their base.
    Class<Dead, engine::Behaviour>(reg, Dead::kTypeName);

    Class<AircraftCrash, Dead>(reg, AircraftCrash::kTypeName)
        .Field<&AircraftCrash::plane>(kState)
        .Field<&AircraftCrash::time>(kState)
        .Field<&AircraftCrash::crashProbability>(kSetUp)
        .Field<&AircraftCrash::minRotateSpeed>(kSetUp)
        .Field<&AircraftCrash::maxRotateSpeed>(kSetUp)
        .Field<&AircraftCrash::selfRotateInit>(kSetUp)
        .Field<&AircraftCrash::selfRotateAcc>(kSetUp)
        .Field<&AircraftCrash::playDie2Effect>(kSetUp)
        .Field<&AircraftCrash::rotateSpeed>(kState)
        .Field<&AircraftCrash::selfRotate>(kState)
        .Field<&AircraftCrash::moveSpeed>(kSetUp)
        .Field<&AircraftCrash::layerMask>(kState)
        .Field<&AircraftCrash::smoke>(kState)
        .Field<&AircraftCrash::rotateAxis>(kSetUp);

    Class<AnimDead, Dead>(reg, AnimDead::kTypeName)
        .Field<&AnimDead::animName>(kSetUp)
        .Field<&AnimDead::anim>(kState);

    Class<TowerDead, Dead>(reg, TowerDead::kTypeName)
        .Field<&TowerDead::UseSelfDeadEffect>()
        .Field<&TowerDead::DelayTime>()
        .Field<&TowerDead::EffectName>()
        .Field<&TowerDead::AppointEffect>()
        .Field<&TowerDead::root>()
        .Method<&TowerDead::DoDead>();

    Class<SpiderFactorySpawnEffect, engine::Behaviour>(reg, SpiderFactorySpawnEffect::kTypeName);
}

}  // namespace Battle
