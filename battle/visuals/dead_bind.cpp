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
        .Field<&AircraftCrash::plane>("plane", kState)
        .Field<&AircraftCrash::time>("time", kState)
        .Field<&AircraftCrash::crashProbability>("crashProbability", kSetUp)
        .Field<&AircraftCrash::minRotateSpeed>("minRotateSpeed", kSetUp)
        .Field<&AircraftCrash::maxRotateSpeed>("maxRotateSpeed", kSetUp)
        .Field<&AircraftCrash::selfRotateInit>("selfRotateInit", kSetUp)
        .Field<&AircraftCrash::selfRotateAcc>("selfRotateAcc", kSetUp)
        .Field<&AircraftCrash::playDie2Effect>("playDie2Effect", kSetUp)
        .Field<&AircraftCrash::rotateSpeed>("rotateSpeed", kState)
        .Field<&AircraftCrash::selfRotate>("selfRotate", kState)
        .Field<&AircraftCrash::moveSpeed>("moveSpeed", kSetUp)
        .Field<&AircraftCrash::layerMask>("layerMask", kState)
        .Field<&AircraftCrash::smoke>("smoke", kState)
        .Field<&AircraftCrash::rotateAxis>("rotateAxis", kSetUp);

    Class<AnimDead, Dead>(reg, AnimDead::kTypeName)
        .Field<&AnimDead::animName>("animName", kSetUp)
        .Field<&AnimDead::anim>("anim", kState);

    Class<TowerDead, Dead>(reg, TowerDead::kTypeName)
        .Field<&TowerDead::UseSelfDeadEffect>("UseSelfDeadEffect")
        .Field<&TowerDead::DelayTime>("DelayTime")
        .Field<&TowerDead::EffectName>("EffectName")
        .Field<&TowerDead::AppointEffect>("AppointEffect")
        .Field<&TowerDead::root>("root")
        .Method<&TowerDead::DoDead>("DoDead");

    Class<SpiderFactorySpawnEffect, engine::Behaviour>(reg, SpiderFactorySpawnEffect::kTypeName);
}

}  // namespace Battle
