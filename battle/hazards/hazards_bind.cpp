// Script and template view of the burning trap and the area hazards. The weapons that plant a trap, a cloud,
// a black hole or a mine set them up from C++, so only their template values and the inspector see those;
// the scripts place and start the sweep rectangle themselves.
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/hazards/BigMonsterMoveRectTrap.h"
#include "battle/hazards/BlackholeAddBehaviour.h"
#include "battle/hazards/LandMineBehaviour.h"
#include "battle/hazards/Poison.h"
#include "battle/hazards/UnitTrap.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Transform.h"
#include "engine/script/Bind.h"
#include "engine/script/TypeRegistry.h"

namespace Battle {

void RegisterHazardTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kSetUp = kTemplate | kDebug;  // template values the scripts do not touch

    Class<UnitTrap, engine::Behaviour>(reg, UnitTrap::kTypeName)
        .Field<&UnitTrap::targetTeam>("targetTeam", kDebug)
        .Field<&UnitTrap::effectTime>("effectTime", kSetUp)
        .Field<&UnitTrap::effectRange>("effectRange", kSetUp)
        .Field<&UnitTrap::effectDamage>("effectDamage", kSetUp)
        .Field<&UnitTrap::m_timeInterval>("m_timeInterval", kDebug)
        .Field<&UnitTrap::m_timeEffect>("m_timeEffect", kDebug)
        .Field<&UnitTrap::m_updateInterval>("m_updateInterval", kSetUp)
        .Field<&UnitTrap::m_haveSpawn>("m_haveSpawn", kDebug)
        .Field<&UnitTrap::m_isBurn>("m_isBurn", kSetUp)
        .Field<&UnitTrap::m_host>("m_host", kDebug);

    Class<Poison, engine::Behaviour>(reg, Poison::kTypeName)
        .Field<&Poison::updateInterval>("updateInterval", kSetUp)
        .Field<&Poison::raduis>("raduis", kSetUp)
        .Field<&Poison::damage>("damage", kSetUp)
        .Field<&Poison::lifeTime>("lifeTime", kSetUp)
        .Field<&Poison::host>("host", kDebug)
        .Field<&Poison::fireTime>("fireTime", kDebug)
        .Field<&Poison::unitId>("unitId", kDebug);

    using BH = BlackholeAddBehaviour;
    Class<BH, BaseBehaviour>(reg, BH::kTypeName)
        .Field<&BH::time>("time", kDebug)
        .Field<&BH::timeInterval>("timeInterval", kSetUp)
        .Field<&BH::center>("center", kDebug)
        .Field<&BH::exploseRange>("exploseRange", kSetUp)
        .Field<&BH::blackholeGravity>("blackholeGravity", kSetUp)
        .Field<&BH::m_checkDamageTime>("m_checkDamageTime", kDebug)
        .Field<&BH::m_checkDamageInterval>("m_checkDamageInterval", kDebug);

    using LM = LandMineBehaviour;
    Class<LM, BaseBehaviour>(reg, LM::kTypeName)
        .Field<&LM::fireSound>("fireSound", kSetUp)
        .Field<&LM::anim>("anim", kDebug)
        .Property<[](const LM& m) { return m.layerMask.value; }, [](LM& m, int mask) { m.layerMask = mask; }>(
            "layerMask", kSetUp)
        .Field<&LM::exploseRange>("exploseRange", kSetUp)
        .Field<&LM::target>("target", kDebug)
        .Field<&LM::landMineSource>("landMineSource", kDebug)
        .Field<&LM::triggerRange>("triggerRange", kSetUp)
        .Field<&LM::exploded>("exploded", kDebug);

    using R = hazards::BigMonsterMoveRectTrap;
    Class<R, engine::Behaviour>(reg, R::kTypeName)
        .Field<&R::m_height>("m_height")
        .Field<&R::m_moveSpeed>("m_moveSpeed")
        .Field<&R::m_width>("m_width")
        .Field<&R::m_len>("m_len")
        .Field<&R::m_damageCheckInterval>("m_damageCheckInterval")
        .Field<&R::m_durationTime>("m_durationTime")
        .Field<&R::m_pointTr>("m_pointTr")
        .Field<&R::m_damagePara>("m_damagePara")
        .Field<&R::m_damageExtra>("m_damageExtra")
        .Field<&R::m_offSetDis>("m_offSetDis", kSetUp)
        .Field<&R::m_stunAirTime>("m_stunAirTime")
        .Field<&R::m_team>("m_team")
        .Field<&R::rectPoint>("rectPoint", kDebug)
        .Field<&R::m_beginTime>("m_beginTime", kDebug)
        .Field<&R::m_timeTemp>("m_timeTemp", kDebug)
        .Field<&R::m_forward>("m_forward", kDebug)
        .Method<&R::SetForward>("SetForward");
}

}  // namespace Battle
