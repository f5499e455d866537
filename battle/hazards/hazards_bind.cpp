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

// Each chain names the C++ type, its base and its type name, then lists members with flags saying
// who may see them. The base given must match the real inheritance. A member left out of a chain,
// such as the mine's private m_life, is not registered here.
void RegisterHazardTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kSetUp = kTemplate | kDebug;  // template values the scripts do not touch

    // Set overwrites the time, range, damage and burn flag at planting, so among the template
    // values here only m_updateInterval lasts into a planted patch. The kDebug fields are running
    // state.
    Class<UnitTrap, engine::Behaviour>(reg, UnitTrap::kTypeName)
        .Field<&UnitTrap::targetTeam>(kDebug)
        .Field<&UnitTrap::effectTime>(kSetUp)
        .Field<&UnitTrap::effectRange>(kSetUp)
        .Field<&UnitTrap::effectDamage>(kSetUp)
        .Field<&UnitTrap::m_timeInterval>(kDebug)
        .Field<&UnitTrap::m_timeEffect>(kDebug)
        .Field<&UnitTrap::m_updateInterval>(kSetUp)
        .Field<&UnitTrap::m_haveSpawn>(kDebug)
        .Field<&UnitTrap::m_isBurn>(kSetUp)
        .Field<&UnitTrap::m_host>(kDebug);

    // Init replaces damage and lifeTime, but takes neither updateInterval nor raduis, so those two
    // must come from the template.
    Class<Poison, engine::Behaviour>(reg, Poison::kTypeName)
        .Field<&Poison::updateInterval>(kSetUp)
        .Field<&Poison::raduis>(kSetUp)
        .Field<&Poison::damage>(kSetUp)
        .Field<&Poison::lifeTime>(kSetUp)
        .Field<&Poison::host>(kDebug)
        .Field<&Poison::fireTime>(kDebug)
        .Field<&Poison::unitId>(kDebug);

    using BH = BlackholeAddBehaviour;
    // m_checkDamageInterval is kDebug while timeInterval is kSetUp, because SetInterval refills
    // the former from BlackholeAttr on every enable.
    Class<BH, BaseBehaviour>(reg, BH::kTypeName)
        .Field<&BH::time>(kDebug)
        .Field<&BH::timeInterval>(kSetUp)
        .Field<&BH::center>(kDebug)
        .Field<&BH::exploseRange>(kSetUp)
        .Field<&BH::blackholeGravity>(kSetUp)
        .Field<&BH::m_checkDamageTime>(kDebug)
        .Field<&BH::m_checkDamageInterval>(kDebug);

    using LM = LandMineBehaviour;
    // layerMask goes through a getter and setter pair so that it is seen as a plain integer:
    // reading gives the mask's value, and writing assigns the integer back to the LayerMask. It
    // has no member pointer here, so its name is passed as a string. The target and exploded
    // fields are kDebug since every enable resets them.
    Class<LM, BaseBehaviour>(reg, LM::kTypeName)
        .Field<&LM::fireSound>(kSetUp)
        .Field<&LM::anim>(kDebug)
        .Property<[](const LM& m) { return m.layerMask.value; }, [](LM& m, int mask) { m.layerMask = mask; }>(
            "layerMask", kSetUp)
        .Field<&LM::exploseRange>(kSetUp)
        .Field<&LM::target>(kDebug)
        .Field<&LM::landMineSource>(kDebug)
        .Field<&LM::triggerRange>(kSetUp)
        .Field<&LM::exploded>(kDebug);

    using R = hazards::BigMonsterMoveRectTrap;
    // Most fields here carry no explicit flags, unlike those of the other types, because the
    // scripts configure the sweep themselves. The exceptions are m_offSetDis, a template value
    // that SetForward uses for the start offset, and the kDebug running state. SetForward is the
    // only method bound, so Despawn is not registered for scripts.
    Class<R, engine::Behaviour>(reg, R::kTypeName)
        .Field<&R::m_height>()
        .Field<&R::m_moveSpeed>()
        .Field<&R::m_width>()
        .Field<&R::m_len>()
        .Field<&R::m_damageCheckInterval>()
        .Field<&R::m_durationTime>()
        .Field<&R::m_pointTr>()
        .Field<&R::m_damagePara>()
        .Field<&R::m_damageExtra>()
        .Field<&R::m_offSetDis>(kSetUp)
        .Field<&R::m_stunAirTime>()
        .Field<&R::m_team>()
        .Field<&R::rectPoint>(kDebug)
        .Field<&R::m_beginTime>(kDebug)
        .Field<&R::m_timeTemp>(kDebug)
        .Field<&R::m_forward>(kDebug)
        .Method<&R::SetForward>();
}

}  // namespace Battle
